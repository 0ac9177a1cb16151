/*
 * Shows a searchable card list of attendance records read from the server. The constructor builds
 * an optional row of Add, Active and Disabled buttons, a search field and a ScreenLoader whose
 * read step is readList() and whose view is viewQuelm(). readList() posts the list request with
 * the current status filter and fills m_all and m_shown. filterItems() narrows m_shown by name and
 * rebuilds the view, and every view keeps its own copy of the rows and a card cache per row. Pages
 * pushed from here reload the list when they are destroyed.
 */
#include "AttendanceListScreen.h"
#include "RecordText.h"

#include "ApiClient.h"
#include "AttendanceRequests.h"
#include "DebugLog.h"
#include "widgets/GlyphIcon.h"
#include "JsonText.h"
#include "ListSearch.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "widgets/SearchField.h"
#include "Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AttendanceListScreen::AttendanceListScreen(const AccountContext &ctx, Setup setup, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_setup(std::move(setup)), m_status(m_setup.status)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 0);
    // The button row and its rule are built only when the setup gives buttons; otherwise m_add,
    // m_active and m_disabled are not assigned here.
    if (m_setup.buttons) {
        const Buttons &b = *m_setup.buttons;
        auto *row = new QHBoxLayout;
        m_add = statusButton(b.add, QStringLiteral("addButton"), 0xF067, QColor(0x42, 0x42, 0x42));
        m_active = statusButton(b.active, QStringLiteral("activeButton"), 0xF00C, QColor(0x2e, 0x7d, 0x32));
        m_disabled = statusButton(b.disabled, QStringLiteral("disabledButton"), b.disabledGlyph, QColor(0xc6, 0x28, 0x28));
        // A stretch before each button and one after the last spread the three buttons evenly
        // across the row.
        for (QPushButton *button : {m_add, m_active, m_disabled}) {
            row->addStretch(1);
            row->addWidget(button);
        }
        row->addStretch(1);
        column->addLayout(row);
        auto *rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
        column->addWidget(rule);
        connect(m_add, &QPushButton::clicked, this, [this] {
            // makeAddPage may return null, and then nothing is pushed.
            if (QWidget *page = makeAddPage())
                pushReloadingOnClose(page);
        });
        // Active filters on status "0" and Disabled on "1", the same meaning statusColour gives
        // "0".
        connect(m_active, &QPushButton::clicked, this, [this] { setStatusFilter(QStringLiteral("0")); });
        connect(m_disabled, &QPushButton::clicked, this, [this] { setStatusFilter(QStringLiteral("1")); });
    }
    m_search = new SearchField(m_setup.searchHint);
    m_search->setMinimumHeight(36);
    column->addWidget(m_search);
    connect(m_search, &QLineEdit::textChanged, this, &AttendanceListScreen::filterItems);

    // The loader calls readList with a `done` callback that ends its loading state, and builds its
    // content from m_shown through viewQuelm.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { readList(std::move(done)); },
                                [this] { return viewQuelm(); });
    column->addWidget(m_loader, 1);
}

QPushButton *AttendanceListScreen::statusButton(const QString &text, const QString &objectName, char32_t glyph,
                                                const QColor &colour)
{
    auto *b = new QPushButton(RecordText::onButton(text));
    b->setObjectName(objectName);
    b->setIcon(GlyphIcon::icon(glyph, colour));
    b->setMinimumHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 18px; font-weight: bold; }"));
    return b;
}

void AttendanceListScreen::reload()
{
    m_loader->reload();
}

void AttendanceListScreen::setStatusFilter(const QString &status)
{
    m_status = status;
    reload();
}

void AttendanceListScreen::readList(std::function<void()> done)
{
    // Both lists are emptied as the read starts, so a search typed during the read has nothing to
    // filter.
    m_all.clear();
    m_shown.clear();
    // Each read takes a new serial. If a filter switch starts read 4 while read 3 is still out,
    // read 3's reply is dropped and its `done` never runs.
    const quint64 serial = ++m_readSerial;
    ApiClient::post(m_setup.script, AttendanceRequests::listFields(m_ctx, m_status), this,
                    [this, serial, done = std::move(done)](const ApiReply &reply) {
                        // A read started later owns the list now.
                        if (serial != m_readSerial)
                            return;
                        // When no rows come back, m_all stays empty and `done` still runs, so the
                        // loader shows an empty list. The error is logged only when brokeDown
                        // reports one.
                        if (auto rows = AttendanceRequests::rowsOf(reply))
                            m_all = std::move(*rows);
                        else if (AttendanceRequests::brokeDown(reply, true))
                            DebugLog::error(AttendanceRequests::faultOf(reply));
                        m_shown = m_all;
                        done();
                    });
}

void AttendanceListScreen::filterItems(const QString &text)
{
    // Filters m_all as it stands, matching against the row field named by the setup's nameKey.
    m_shown = ListSearch::filterByName(m_all, text, m_setup.nameKey);
    // During a read there is nothing to filter yet; its end shows every row.
    if (!m_loader->isLoading())
        m_loader->rebuild();
}

QWidget *AttendanceListScreen::viewQuelm()
{
    auto *list = new CardList;
    list->setObjectName(QStringLiteral("attendanceCards"));
    // The cards keep their own copy: a search replaces the rows while this
    // list waits to be deleted.
    auto rows = std::make_shared<const QList<QJsonObject>>(m_shown);
    // Made once a row: a record's texts may be megabytes, not worth reading
    // out of it again at every paint.
    auto cards = std::make_shared<QHash<int, Card>>();
    // A row's card is built on the first request for it and cached. The row copy and the cache
    // live only in this source and the tap handler.
    list->setSource(int(rows->size()), [this, rows, cards](int row) {
        auto it = cards->constFind(row);
        if (it == cards->constEnd())
            it = cards->insert(row, cardOf(rows->at(row)));
        return *it;
    });
    connect(list, &CardList::cardTapped, this, [this, rows](int row) {
        // A tapped row outside the copied rows is ignored.
        if (row >= 0 && row < rows->size())
            onCardTapped(rows->at(row));
    });
    return list;
}

CardList *AttendanceListScreen::cards() const
{
    // Returns null during a read, and also when the loader's content is not a CardList.
    return m_loader->isLoading() ? nullptr : qobject_cast<CardList *>(m_loader->content());
}

void AttendanceListScreen::pushReloadingOnClose(QWidget *page)
{
    Navigator *nav = Navigator::of(this);
    // Without a navigator the page is deleted at once: it is never shown, and no reload is tied to
    // it.
    if (!nav) {
        delete page;
        return;
    }
    // The list reads again whenever the page is destroyed, whatever happened on it.
    connect(page, &QObject::destroyed, this, &AttendanceListScreen::reload);
    nav->push(page);
}

QColor AttendanceListScreen::statusColour(const QJsonObject &record)
{
    // Status "0" gets Theme::success; any other text gets Theme::danger.
    return JsonText::of(record, QStringLiteral("status")) == QLatin1String("0") ? Theme::success : Theme::danger;
}
