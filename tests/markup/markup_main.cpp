// Server and user texts that look like markup are shown as they stand. Every
// text field of every record kind the stand-in keeps starts with a piece of
// markup; each screen and dialog of the gallery is opened over those records,
// and no label, tooltip or list item of the window may read the markup as
// markup: a label holding it is plain text, client markup around a value holds
// it escaped, a tooltip holds it escaped, a painted list draws it as text.
#include "ClearNotices.h"
#include "GalleryShot.h"
#include "GalleryWindow.h"
#include "RecordTexts.h"

#include "AppFonts.h"
#include "BottomBar.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ServerText.h"
#include "Theme.h"
#include "Toast.h"
#include "ValidatedField.h"
#include "WindowSettle.h"
#include "widgets/DetailsDialog.h"
#include "widgets/DetailsTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "vessa/vessa.h"

#include <memory>

namespace {
// Bold text, a link, an entity and a picture: each is drawn differently when
// read as markup. The picture's path does not exist, so a fault found here
// costs nothing but the finding.
const QString marker = QStringLiteral("<b>PAY NOW</b><a href=x>y</a>&amp;<img src=\"/nonexistent/markup.png\">");
const QString bold = QStringLiteral("<b>PAY NOW</b>");
const QString escapedBold = bold.toHtmlEscaped();

const auto &markedColumns = Gallery::recordTexts;

// Screens whose whole point is a record's texts: each must show the marker,
// or the check above proves nothing for them.
const QSet<QString> recordScreens = {
    QStringLiteral("vendors/details"),      QStringLiteral("customers/details"),
    QStringLiteral("drivers/details"),      QStringLiteral("attendance/staff-details"),
    QStringLiteral("attendance/device-details"), QStringLiteral("attendance/location-details"),
    QStringLiteral("categories/details"),   QStringLiteral("catalogue/product-details"),
    QStringLiteral("invoices/details-open"), QStringLiteral("purchases/details"),
    QStringLiteral("routes/list"),          QStringLiteral("attendance/records"),
    QStringLiteral("shell/accounts"),       QStringLiteral("invoices/line-quantities"),
    QStringLiteral("invoices/assign-driver"), QStringLiteral("invoices/pricing"),
};

QString describe(const QObject *o)
{
    QStringList path;
    for (const QObject *p = o; p && path.size() < 4; p = p->parent())
        path.prepend(QString::fromLatin1(p->metaObject()->className())
                     + (p->objectName().isEmpty() ? QString() : QLatin1Char('#') + p->objectName()));
    return path.join(QLatin1Char('/'));
}

struct Scan
{
    QStringList faults; // markup read as markup
    int shown = 0;      // places that show the marker literally
};

void scanModel(const QAbstractItemView *view, Scan &scan)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const int rows = qMin(model->rowCount(), 200), columns = qMin(model->columnCount(), 20);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QModelIndex i = model->index(r, c);
            if (model->data(i, Qt::ToolTipRole).toString().contains(bold))
                scan.faults << describe(view) + QStringLiteral(" row %1 tooltip").arg(r);
            if (model->data(i, Qt::DisplayRole).toString().contains(bold))
                ++scan.shown;
        }
    }
}

// Every widget of the application's windows (dialogs and notices included).
Scan scanWindows()
{
    Scan scan;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        QList<QWidget *> all = top->findChildren<QWidget *>();
        all.prepend(top);
        for (QWidget *w : std::as_const(all)) {
            if (w->toolTip().contains(bold))
                scan.faults << describe(w) + QStringLiteral(" tooltip: ") + w->toolTip();
            if (auto *label = qobject_cast<QLabel *>(w)) {
                const QString text = label->text();
                if (text.contains(bold)) {
                    if (label->textFormat() == Qt::PlainText)
                        ++scan.shown;
                    else
                        scan.faults << describe(w) + QStringLiteral(" format %1: ").arg(label->textFormat()) + text;
                } else if (label->textFormat() == Qt::RichText && text.contains(escapedBold)) {
                    ++scan.shown;
                }
            }
            if (auto *view = qobject_cast<QAbstractItemView *>(w))
                scanModel(view, scan);
        }
    }
    return scan;
}

bool markRecords(const QString &databasePath, QString *error)
{
    const QString name = QStringLiteral("markup-seed");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        ok = db.open();
        for (const auto &[table, columns] : markedColumns) {
            QStringList sets;
            for (const QString &c : columns)
                sets << QStringLiteral("%1 = :m || ' ' || %1").arg(c);
            QSqlQuery q(db);
            ok = ok && q.prepare(QStringLiteral("UPDATE %1 SET %2").arg(QLatin1String(table), sets.join(u',')));
            q.bindValue(QStringLiteral(":m"), marker);
            if (ok && !q.exec()) {
                ok = false;
                *error = QLatin1String(table) + QStringLiteral(": ") + q.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
} // namespace

class MarkupShownAsText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void houseWidgetsShowServerText_data();
    void houseWidgetsShowServerText();
    void everyScreenShowsMarkupLiterally_data();
    void everyScreenShowsMarkupLiterally();

private:
    QTemporaryDir m_storeHome;
    DemoStandin m_standin;
    std::unique_ptr<QWidget> m_window;
    Navigator *m_nav = nullptr;
    QPointer<QWidget> m_made;
};

void MarkupShownAsText::initTestCase()
{
    vessa::Vessa().init(m_storeHome.path().toStdString());
    QVERIFY(m_standin.start({QStringLiteral("--demo")}, QStringLiteral("1")));
    QString error;
    QVERIFY2(markRecords(m_standin.server.databasePath(), &error), qPrintable(error));
    QVERIFY(m_standin.downloadReferenceData());

    m_window = openGalleryWindow(m_nav, QSize(1280, 800));
    QVERIFY(m_window);
}

void MarkupShownAsText::cleanupTestCase()
{
    if (m_nav)
        m_nav->replaceStack(new QWidget);
    QTest::qWait(50);
    m_window.reset();
}

// What a case leaves over the window (a notice, a dialog, a widget it made)
// goes with it, so a fault is only ever found in the case that made it.
void MarkupShownAsText::cleanup()
{
    clearNotices(m_nav, m_window.get());
    delete m_made;
    m_nav->replaceStack(new QWidget);
    QTest::qWait(20);
}

// The shared widgets every screen shows server texts in.
void MarkupShownAsText::houseWidgetsShowServerText_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("toast") << 0;
    QTest::newRow("bottom bar") << 1;
    QTest::newRow("details table") << 2;
    QTest::newRow("details dialog title") << 3;
    QTest::newRow("field message") << 4;
    QTest::newRow("server text label") << 5;
}

void MarkupShownAsText::houseWidgetsShowServerText()
{
    QFETCH(int, kind);
    QWidget *page = m_nav->current();
    QPointer<QWidget> &made = m_made;
    switch (kind) {
    case 0:
        made = Toast::error(page, marker);
        break;
    case 1:
        made = BottomBar::show(page, marker);
        break;
    case 2: {
        auto *table = new DetailsTable(QJsonObject{{QStringLiteral("name"), marker}},
                                       {{marker, QStringLiteral("name")}}, page);
        QCOMPARE(table->valueAt(0), marker);
        made = table;
        break;
    }
    case 3: {
        DetailsDialog d = DetailsDialog::make(QStringLiteral("markupDetails"), marker, {}, {}, m_window->size());
        d.dialog->open(page);
        made = d.dialog;
        break;
    }
    case 4: {
        auto *field = new ValidatedField(QStringLiteral("Name"), page);
        field->setMinimumWidth(900); // the whole message in view: a longer one ends with "…"
        field->setValidator([](const QString &typed) { return typed + QStringLiteral(" is taken"); });
        field->setText(marker);
        field->validate();
        made = field;
        break;
    }
    case 5:
        made = ServerText::label(marker, page);
        break;
    }
    QVERIFY(made);
    made->show();
    const Scan scan = scanWindows();
    QVERIFY2(scan.faults.isEmpty(), qPrintable(scan.faults.join(QLatin1Char('\n'))));
    QVERIFY(scan.shown > 0);
}

void MarkupShownAsText::everyScreenShowsMarkupLiterally_data()
{
    QTest::addColumn<int>("shot");
    const QList<GalleryShot> &shots = Gallery::shots();
    for (int i = 0; i < shots.size(); ++i)
        QTest::newRow(qPrintable(shots[i].name)) << i;
}

void MarkupShownAsText::everyScreenShowsMarkupLiterally()
{
    QFETCH(int, shot);
    const GalleryShot &s = Gallery::shots().at(shot);
    GalleryContext g{*m_nav, m_standin.server, m_standin.ctx, m_window->size()};
    const bool reached = s.open(g);
    m_window->grab(); // paints every visible label, as the user would see it
    const Scan scan = scanWindows();
    QVERIFY2(scan.faults.isEmpty(), qPrintable(scan.faults.join(QLatin1Char('\n'))));
    QVERIFY2(reached, "the screen could not be reached over the marked records");
    if (recordScreens.contains(s.name))
        QVERIFY2(scan.shown > 0, "the screen shows none of the marked texts");
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    AppFonts::load();
    MarkupShownAsText test;
    return QTest::qExec(&test, argc, argv);
}

#include "markup_main.moc"
