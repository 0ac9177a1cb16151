// The second click of a double-click, and a click on what showed where the
// user just pressed, as the window system delivers them.
#include "UserClick.h"

#include "widgets/PressGuard.h"
#include "widgets/TapFilter.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A row that acts when the mouse is let go on it, as the painted tick boxes do.
class ActOnRelease : public QStyledItemDelegate
{
public:
    int acted = 0;
    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++acted;
        return false;
    }
};

int interval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}
} // namespace

class TestPressGuard : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_column = nullptr;

    template <class W> W *add(W *w)
    {
        m_column->addWidget(w);
        return w;
    }
    void show()
    {
        m_window->resize(400, 500);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_column = new QVBoxLayout(m_window.get());
    }
    void cleanup() { m_window.reset(); }

    // The second click of a double-click, early or late in it, leaves each control as
    // one click left it; a second click after the interval acts.
    void aDoubleClickActsOnce_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("acts"); // how many times the pair acts
        // The label's press is handed on to the picture under it.
        for (const char *control : {"button", "check box", "painted row", "tap picture", "label on a tap picture"}) {
            QTest::addRow("%s, 40 ms", control) << control << 40 << 1;
            QTest::addRow("%s, 150 ms", control) << control << 150 << 1;
            QTest::addRow("%s, after the interval", control) << control << -1 << 2;
        }
    }
    void aDoubleClickActsOnce()
    {
        QFETCH(QString, control);
        QFETCH(int, gap);
        QFETCH(int, acts);
        int acted = 0;
        QWidget *target = nullptr;
        ActOnRelease *delegate = nullptr;
        if (control == QLatin1String("button")) {
            auto *b = add(new QPushButton(QStringLiteral("Confirm")));
            connect(b, &QPushButton::clicked, this, [&] { ++acted; });
            target = b;
        } else if (control == QLatin1String("check box")) {
            auto *c = add(new QCheckBox(QStringLiteral("Red")));
            connect(c, &QCheckBox::toggled, this, [&] { ++acted; });
            target = c;
        } else if (control == QLatin1String("painted row")) {
            auto *view = add(new QListView);
            auto *model = new QStandardItemModel(3, 1, view);
            view->setModel(model);
            delegate = new ActOnRelease;
            delegate->setParent(view);
            view->setItemDelegate(delegate);
            target = view->viewport();
        } else {
            auto *picture = add(new QWidget);
            picture->setMinimumSize(80, 80);
            TapFilter::onTap(picture, [&] { ++acted; });
            target = picture;
            if (control == QLatin1String("label on a tap picture")) {
                auto *label = new QLabel(QStringLiteral("Merlot 2019"), picture);
                label->setGeometry(0, 0, 80, 80);
                target = label;
            }
        }
        show();
        // On the row's text, on the box's square, else the middle.
        const QPoint at = control == QLatin1String("painted row") ? QPoint(20, 8)
                          : control == QLatin1String("check box") ? QPoint(6, target->height() / 2)
                                                                   : QPoint();
        const UserClick first = UserClick::on(target, at);
        first.again(gap < 0 ? interval() + 50 : gap);
        QCOMPARE(delegate ? delegate->acted : acted, acts);
    }

    // What a click brings where the user pressed is not pressed by the
    // second click of the pair; after the interval it is.
    void whatShowsWhereTheUserPressedWaitsForTheInterval()
    {
        auto *confirm = add(new QPushButton(QStringLiteral("Confirm")));
        auto *send = new QPushButton(QStringLiteral("Send to Warehouse"), m_window.get());
        send->hide();
        int sent = 0;
        connect(confirm, &QPushButton::clicked, this, [&] {
            // The reloaded page: another button where the first one was.
            send->setGeometry(confirm->geometry());
            confirm->hide();
            send->show();
        });
        connect(send, &QPushButton::clicked, this, [&] { ++sent; });
        show();
        const UserClick first = UserClick::on(confirm);
        QVERIFY(send->isVisible());
        first.again(150);
        QCOMPARE(sent, 0);
        first.again(interval() + 20);
        QCOMPARE(sent, 1);
    }

    // Fast use that is no double-click: two controls a little apart, and a
    // keypad's key pressed again at once.
    void quickClicksThatAreNoDoubleClickAct()
    {
        auto *one = add(new QPushButton(QStringLiteral("1")));
        auto *two = add(new QPushButton(QStringLiteral("2")));
        PressGuard::keepsDoubleClick(one);
        QString typed;
        connect(one, &QPushButton::clicked, this, [&] { typed += u'1'; });
        connect(two, &QPushButton::clicked, this, [&] { typed += u'2'; });
        show();
        UserClick::on(one).again(120).then(two, 100);
        QCOMPARE(typed, QStringLiteral("112"));
    }

    // Widgets whose own double-click means something keep it.
    void textFieldsCalendarsAndListsKeepTheirDoubleClick()
    {
        auto *field = add(new QLineEdit(QStringLiteral("Red wine")));
        auto *calendar = add(new QCalendarWidget);
        calendar->setSelectedDate(QDate(2026, 3, 11));
        auto *list = add(new QListView);
        auto *model = new QStandardItemModel(3, 1, list);
        list->setModel(model);
        PressGuard::keepsDoubleClick(list);
        QSignalSpy opened(list, &QAbstractItemView::doubleClicked);
        show();
        UserClick::on(list->viewport(), list->visualRect(model->index(1, 0)).center()).again(120);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toModelIndex().row(), 1);

        UserClick::on(field, QPoint(field->fontMetrics().horizontalAdvance(u'R') + 6, field->height() / 2)).again(120);
        QCOMPARE(field->selectedText().trimmed(), QStringLiteral("Red"));

        QSignalSpy activated(calendar, &QCalendarWidget::activated);
        auto *days = calendar->findChild<QAbstractItemView *>();
        QVERIFY(days);
        const QModelIndex cell = days->currentIndex();
        QVERIFY(cell.isValid());
        UserClick::on(days->viewport(), days->visualRect(cell).center()).again(120);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toDate(), QDate(2026, 3, 11));
    }

    // A text field that shows where a button was pressed takes the second
    // click as no click of its own.
    void aFieldThatShowsWhereAButtonWasPressedIsNotDoubleClicked()
    {
        auto *edit = add(new QPushButton(QStringLiteral("Edit")));
        auto *field = new QLineEdit(QStringLiteral("Red wine"), m_window.get());
        field->hide();
        connect(edit, &QPushButton::clicked, this, [&] {
            field->setGeometry(edit->geometry());
            edit->hide();
            field->show();
        });
        show();
        UserClick::on(edit).again(120);
        QVERIFY(field->isVisible());
        QCOMPARE(field->selectedText(), QString());
    }
};

QTEST_MAIN(TestPressGuard)
#include "tst_PressGuard.moc"
