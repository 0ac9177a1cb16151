/*
 * Shows the weekly report for a picked range. Picking a range fills the day keys and heads and
 * reloads the loader, whose read is getAttendanceData and whose build is buildReport. The read
 * posts the range, logs the reply with staff codes masked, and builds rows and cells on a worker
 * before handing them back to the main thread. Each read takes a new m_readSerial, and every step
 * back compares it, so results of an older pick are dropped.
 */
#include "WeeklyReport.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "DraggableTableView.h"
#include "OffThread.h"
#include "ScreenLoader.h"
#include "WeeklyReportCells.h"
#include "WeeklyReportModel.h"
#include "widgets/DateRangeDialog.h"
#include "widgets/GlyphIcon.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QThreadPool>
#include <QVBoxLayout>
#include <utility>

namespace {
// The reply as the log may hold it: no staff member's clock-in code.
QString withoutCodes(QString body)
{
    // The value is either a quoted string, escapes included, or bare text up to the next comma,
    // brace or bracket, so both "staffCode":"a\"b" and "staffCode":123 are replaced whole.
    static const QRegularExpression code(QStringLiteral(R"("staffCode"\s*:\s*("(?:[^"\\]|\\.)*"|[^,}\]]*))"));
    return body.replace(code, QStringLiteral("\"staffCode\":\"(hidden)\""));
}
} // namespace

WeeklyReport::WeeklyReport(const AccountContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_model(new WeeklyReportModel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The read gets a done function that it must call when finished; every path below passes it
    // on, failures and the early return included.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getAttendanceData(std::move(done)); },
                                [this] { return buildReport(); });
    column->addWidget(m_loader);
}

void WeeklyReport::selectDateRange()
{
    // The picker is bounded by 1 January 2024 and today; a cancel arrives as an empty optional and
    // leaves the current report as it is.
    DateRangeDialog::pick(this, QDate(2024, 1, 1), QDate::currentDate(), [this](std::optional<DateRangeDialog::Range> r) {
        if (r)
            useRange(r->first, r->second);
    });
}

void WeeklyReport::useRange(const QDate &first, const QDate &last)
{
    // The keys and the heads come from the same day-by-day walk, so the n-th key and the n-th head
    // name the same date; 6 to 12 May gives seven of each.
    m_days = WeeklyReportRow::dayKeys(first, last);
    m_heads.clear();
    m_rows.clear();
    m_cells.clear();
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1))
        m_heads << WeeklyReportRow::dayHead(d);
    // When first is after last, both lists are empty and m_from stays empty, so the read asks
    // nothing; value(0) returns an empty string rather than failing on an empty list.
    m_from = m_days.value(0);
    m_to = m_days.isEmpty() ? QString() : m_days.last();
    DebugLog::write(QStringLiteral("First Date: ") + m_from);
    DebugLog::write(QStringLiteral("Last Date: ") + m_to);
    m_loader->reload();
}

void WeeklyReport::getAttendanceData(std::function<void()> done)
{
    // Each read takes a new serial; every callback below compares its copy with m_readSerial and
    // returns once a newer read has started.
    const quint64 serial = ++m_readSerial;
    m_rows.clear();
    m_cells.clear();
    // Nothing to ask before a range is picked.
    if (m_from.isEmpty()) {
        done();
        return;
    }
    FormFields fields = ApiClient::sessionFields(m_ctx);
    fields.append({{QStringLiteral("from"), m_from}, {QStringLiteral("to"), m_to}});
    // The request is logged with every field except the session token.
    QStringList shown;
    for (const auto &f : std::as_const(fields))
        if (f.first != QLatin1String("token"))
            shown << f.first + u'=' + f.second;
    DebugLog::write(QStringLiteral("Report request: ") + shown.join(QStringLiteral(", ")));
    ApiClient::post(QStringLiteral("roster/getReportData.php"), fields, this,
                    [this, serial, done = std::move(done)](const ApiReply &reply) {
                        // A stale reply returns without calling done; the newer read carries its
                        // own.
                        if (serial != m_readSerial)
                            return;
                        // A reply that never arrived has no body to log, so it goes straight to
                        // handleReply.
                        if (!reply.arrived()) {
                            handleReply(serial, reply, std::move(done));
                            return;
                        }
                        // The log keeps the head of a line only: the codes are hidden in
                        // what it keeps, and only a head reaching past the cut is made
                        // into text, not a whole month of shifts (megabytes of it).
                        // Measuring megabytes of text is a worker's job too.
                        OffThread::run<bool>(
                            this,
                            [http = reply.http] {
                                // Only the first three line limits of the body are turned into
                                // text here, however large the reply; the first two of them are
                                // logged with codes masked.
                                const qsizetype head = 2 * DebugLog::lineLimit;
                                const QString label = QStringLiteral("Report reply: ");
                                const QString text = http.textHead(head + DebugLog::lineLimit);
                                const QString shown = label + withoutCodes(text.left(head));
                                // rest is how far the body runs past the head, never below zero,
                                // so shown.size() + rest gives the full line's length without
                                // building the line.
                                const qsizetype rest = qMax<qsizetype>(0, http.textLength() - head);
                                // The lambda builds the whole masked text, and that happens only
                                // if writeHead calls it.
                                DebugLog::writeHead(shown + text.mid(head), shown.size() + rest, [&] {
                                    const QString all = http.text();
                                    return label + withoutCodes(all.left(head)) + all.mid(head);
                                });
                                // The bool carries nothing; the finishing function only forwards
                                // the reply to handleReply.
                                return true;
                            },
                            [this, serial, reply, done = std::move(done)](bool &) mutable {
                                handleReply(serial, reply, std::move(done));
                            });
                    },
                    ApiClient::ReplySize::Big); // every active member's shifts of the range
}

void WeeklyReport::handleReply(quint64 serial, const ApiReply &reply, std::function<void()> done)
{
    // Checked again because the log step ran on a worker, and a newer read may have started
    // meanwhile.
    if (serial != m_readSerial)
        return;
    const QJsonValue staff = reply.json.value(QStringLiteral("staffList"));
    const QJsonValue roster = reply.json.value(QStringLiteral("roster"));
    // Rows are built only when the reply succeeded and both staffList and roster are arrays;
    // anything else ends the read with no rows.
    if (reply.succeeded() && staff.isArray() && roster.isArray()) {
        buildRows(serial, staff.toArray(), roster.toArray(), std::move(done));
        return;
    }
    // An error is logged here only for an HTTP 200 reply that is not JSON, has no boolean status,
    // or claimed success while a list was missing. describeFailure gives the text when it has any;
    // otherwise the script name and the missing lists are logged.
    if (reply.isHttp200()
        && (!reply.isJson || !reply.hasBool(QStringLiteral("status")) || reply.succeeded())) {
        const QString failure = reply.describeFailure();
        DebugLog::error(failure.isEmpty()
                            ? reply.script + QStringLiteral(": staffList or roster is not a list")
                            : failure);
    }
    // done is called on every failure path, so the loader still builds the page, empty under the
    // new heads.
    done();
}

void WeeklyReport::buildRows(quint64 serial, const QJsonArray &staff, const QJsonArray &roster,
                             std::function<void()> done)
{
    // A month of every member's shifts is worked through on a worker, so
    // the window keeps answering; the rows are shown at once when they are
    // all made, unless another pick came meanwhile.
    struct Built
    {
        QList<WeeklyReportRow> rows;
        QList<QStringList> cells;
        QStringList skipped;
    };
    // The worker never touches the widget. It gets copies of the day keys and arrays, and the
    // QPointer is read only on the main thread, where it shows whether the report was destroyed
    // meanwhile.
    const QPointer<WeeklyReport> guard(this);
    QThreadPool::globalInstance()->start([guard, serial, days = m_days, staff, roster, done = std::move(done)] {
        // Held by a shared_ptr because the queued lambda must be copyable, while its rows and
        // cells are moved out of it once.
        auto built = std::make_shared<Built>();
        built->rows = WeeklyReportRow::build(days, staff, roster, &built->skipped);
        built->cells = WeeklyReportModel::cellsOf(built->rows, days.size());
        // With no application left, there is nowhere to post to, and the built rows are dropped.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // Queued on the application object, so the lambda runs in the main thread's event loop.
        QMetaObject::invokeMethod(
            app,
            [guard, serial, built, done] {
                // Dropped when the report is gone or a newer pick has started; done is then never
                // called for this read.
                if (guard.isNull() || serial != guard->m_readSerial)
                    return;
                guard->m_rows = std::move(built->rows);
                guard->m_cells = std::move(built->cells);
                for (const QString &s : std::as_const(built->skipped))
                    DebugLog::write(QStringLiteral("Report leaves out ") + s);
                // done comes after the rows and cells are set, so the build function finds them.
                done();
            },
            Qt::QueuedConnection);
    });
}

QWidget *WeeklyReport::buildReport()
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    m_button = new QPushButton(QStringLiteral("Select Date Range"));
    m_button->setObjectName(QStringLiteral("selectDateRange"));
    m_button->setIcon(GlyphIcon::icon(0xF133, Qt::white));
    m_button->setMinimumHeight(40);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: #1565c0; color: white; border-radius: 6px; "
                                           "padding: 8px 22px; font-weight: bold; }"));
    connect(m_button, &QPushButton::clicked, this, &WeeklyReport::selectDateRange);
    column->addWidget(m_button, 0, Qt::AlignLeft);

    // The title reads the range at build time; before any pick, both ends are empty.
    m_title = new QLabel(QStringLiteral("Attendance Report From ") + m_from + QStringLiteral(" to ") + m_to);
    m_title->setObjectName(QStringLiteral("reportTitle"));
    QFont f = m_title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    m_title->setFont(f);
    column->addWidget(m_title);

    // Cells made with the rows, unless the rows came otherwise.
    if (m_cells.size() != m_rows.size())
        m_cells = WeeklyReportModel::cellsOf(m_rows, m_heads.size());
    // exchange moves the cells into the model and leaves m_cells empty, so no second copy of a
    // month's texts stays here.
    m_model->setReport(m_heads, m_rows, std::exchange(m_cells, {}));
    m_table = new DraggableTableView;
    m_table->setObjectName(QStringLiteral("reportTable"));
    m_table->setModel(m_model);
    // The delegate is parented to the table, so it is deleted with it.
    m_table->setItemDelegate(new WeeklyReportCells(m_table));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->horizontalHeader()->setMinimumSectionSize(110);
    m_table->horizontalHeader()->setDefaultSectionSize(120);
    // Column 0, the names, starts at 200 pixels; the others default to 120 and cannot be narrowed
    // below 110.
    m_table->horizontalHeader()->resizeSection(0, 200);
    m_table->verticalHeader()->setDefaultSectionSize(36);
    column->addWidget(m_table, 1);
    return page;
}
