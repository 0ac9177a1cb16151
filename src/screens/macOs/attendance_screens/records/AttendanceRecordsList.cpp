/*
 * Lists attendance shifts for one staff member and a date range, with totals. The outer loader
 * first posts getStaff.php to fill m_staffRows, then builds the filter row, a nested records
 * loader and the totals card. The records loader posts getRoster.php with m_action, m_from, m_to
 * and m_staffNum. Its reply fills m_records, counts the shifts and sums the worked time, then a
 * CardList shows one card per record. Submit reloads only the records loader, and a card's chip
 * opens the photos dialog for that record.
 */
#include "AttendanceRecordsList.h"
#include "LongText.h"

#include "../AttendanceRequests.h"
#include "ApiClient.h"
#include "AttendanceImagesDialog.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "RosterRecord.h"
#include "ScreenLoader.h"
#include "Theme.h"
#include "TimeText.h"
#include "widgets/DatePickerDialog.h"
#include "widgets/GlyphIcon.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Helper for the plain and bold labels of the filter row and the totals card.
QLabel *label(const QString &text, bool bold = false)
{
    auto *l = new QLabel(text);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
} // namespace

// Example: at 09:00 on the 10th, m_end is the 10th and m_start is the 9th, since the start is 24
// hours earlier.
AttendanceRecordsList::AttendanceRecordsList(const AccountContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_end = now.date();
    m_start = now.addSecs(-24 * 3600).date();
    // The first read asks for the days the fields show.
    m_from = TimeText::date(m_start);
    m_to = TimeText::date(m_end);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The staff read must finish before buildScreen runs, because the dropdown is filled from
    // m_staffRows.
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { getStaffFun(std::move(done)); },
                                [this] { return buildScreen(); });
    column->addWidget(m_loader);
}

void AttendanceRecordsList::getStaffFun(std::function<void()> done)
{
    // Cleared before the request, so if the read fails the dropdown is simply empty.
    m_staffRows.clear();
    ApiClient::post(QStringLiteral("roster/getStaff.php"), AttendanceRequests::listFields(m_ctx, QStringLiteral("0")), this,
                    [this, done = std::move(done)](const ApiReply &reply) {
                        // Failures are logged only when brokeDown says so. done() runs on every
                        // path, so the loader always moves on.
                        if (auto rows = AttendanceRequests::rowsOf(reply))
                            m_staffRows = std::move(*rows);
                        else if (AttendanceRequests::brokeDown(reply, true))
                            DebugLog::write(QStringLiteral("STAFFF ") + AttendanceRequests::faultOf(reply));
                        done();
                    });
}

QLineEdit *AttendanceRecordsList::dateField(const QString &objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    // Read-only, so the field's text changes only through the date picker.
    field->setReadOnly(true);
    field->setMinimumHeight(36);
    field->setCursor(Qt::PointingHandCursor);
    // The calendar says what a tap on the field does.
    field->addAction(GlyphIcon::icon(0xF133, QColor(0x42, 0x42, 0x42)), QLineEdit::TrailingPosition);
    return field;
}

QWidget *AttendanceRecordsList::buildScreen()
{
    auto *screen = new QWidget;
    auto *column = new QVBoxLayout(screen);
    column->setContentsMargins(12, 10, 12, 10);

    auto *filter = new QHBoxLayout;
    m_staff = new QComboBox;
    m_staff->setObjectName(QStringLiteral("staffSelector"));
    m_staff->setPlaceholderText(QStringLiteral("Staff"));
    m_staff->setMinimumHeight(36);
    // As wide as its two parts of the row, whatever the names.
    LongText::boundCombo(m_staff);
    // Items are added in the same order as m_staffRows, so a combo index is also a row index,
    // which chooseStaff relies on.
    for (const QJsonObject &s : m_staffRows) {
        m_staff->addItem(LongText::item(JsonText::orElse(s, QStringLiteral("Name"), QStringLiteral("Unknown"))),
                         JsonText::forField(s, QStringLiteral("staffNum")));
    }
    // Nothing is preselected, so the placeholder shows and m_staffNum keeps its value until the
    // user picks someone.
    m_staff->setCurrentIndex(-1);
    // activated fires only on a user's pick, not on the setCurrentIndex calls made in code.
    connect(m_staff, &QComboBox::activated, this, &AttendanceRecordsList::chooseStaff);
    m_startField = dateField(QStringLiteral("startDate"));
    m_endField = dateField(QStringLiteral("endDate"));
    m_startField->setText(TimeText::date(m_start));
    m_endField->setText(TimeText::date(m_end));
    // Both pickers open on today, whatever the field shows; nothing ties the start to the end.
    const auto today = [] { return QDate::currentDate(); };
    // Both pickers only offer days from 2020-01-01 to 2100-01-01.
    DatePickerDialog::openOnTap(m_startField, today, QDate(2020, 1, 1), QDate(2100, 1, 1),
                                [this](QDate day) { setStartDate(day); });
    DatePickerDialog::openOnTap(m_endField, today, QDate(2020, 1, 1), QDate(2100, 1, 1),
                                [this](QDate day) { setEndDate(day); });
    m_submit = new QPushButton(QStringLiteral("Submit"));
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumHeight(36);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #1565c0; color: white; border-radius: 6px; "
                                           "padding: 6px 16px; font-weight: bold; }"));
    connect(m_submit, &QPushButton::clicked, this, &AttendanceRecordsList::handleSubmit);
    const auto labelled = [](const QString &text, QWidget *w) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(label(text));
        box->addWidget(w);
        return box;
    };
    // Stretch factors 2, 3, 3 and 1 divide the row's width between staff, start date, end date and
    // the submit button.
    filter->addLayout(labelled(QStringLiteral("Staff"), m_staff), 2);
    filter->addLayout(labelled(QStringLiteral("Start Date"), m_startField), 3);
    filter->addLayout(labelled(QStringLiteral("End Date"), m_endField), 3);
    auto *submitBox = new QVBoxLayout;
    // The stretch pushes the button down so it lines up with the fields rather than their labels.
    submitBox->addStretch();
    submitBox->addWidget(m_submit);
    filter->addLayout(submitBox, 1);
    column->addLayout(filter);

    // A separate loader lets a submit re-read and rebuild only the cards, while the filter row
    // stays as it is.
    m_recordsLoader = new ScreenLoader([this](ScreenLoader::Done done) { getAttendanceData(std::move(done)); },
                                       [this] { return buildRecords(); });
    column->addWidget(m_recordsLoader, 1);

    auto *totals = new QFrame;
    totals->setObjectName(QStringLiteral("totalsCard"));
    totals->setStyleSheet(QStringLiteral("QFrame#totalsCard { background: white; border: 1px solid #e0e0e0; "
                                         "border-radius: 8px; }"));
    auto *totalsColumn = new QVBoxLayout(totals);
    m_shiftsLabel = label(QString(), true);
    m_shiftsLabel->setObjectName(QStringLiteral("totalShifts"));
    m_hoursLabel = label(QString(), true);
    m_hoursLabel->setObjectName(QStringLiteral("totalHours"));
    totalsColumn->addWidget(m_shiftsLabel);
    totalsColumn->addWidget(m_hoursLabel);
    column->addWidget(totals);
    // Fills the labels with the current counts, which are zero until the first records read.
    showTotals();
    return screen;
}

void AttendanceRecordsList::chooseStaff(int index)
{
    // Rejects -1 and any index beyond the staff rows.
    if (index < 0 || index >= int(m_staffRows.size()))
        return;
    m_staffNum = JsonText::forField(m_staffRows.at(index), QStringLiteral("staffNum"));
    // Keeps the dropdown in step when this is called from code rather than from the combo.
    if (m_staff && m_staff->currentIndex() != index)
        m_staff->setCurrentIndex(index);
}

void AttendanceRecordsList::setStartDate(const QDate &day)
{
    m_start = day;
    // The date is stored even before the field exists.
    if (m_startField)
        m_startField->setText(TimeText::date(day));
}

void AttendanceRecordsList::setEndDate(const QDate &day)
{
    m_end = day;
    if (m_endField)
        m_endField->setText(TimeText::date(day));
}

void AttendanceRecordsList::handleSubmit()
{
    DebugLog::write(QStringLiteral("Staff: ") + m_staffNum);
    DebugLog::write(QStringLiteral("Start Date: ") + TimeText::date(m_start));
    DebugLog::write(QStringLiteral("End Date: ") + TimeText::date(m_end));
    // The action depends on m_staffNum alone: "none" gives CDATE, and any other value gives SDATE.
    m_action = m_staffNum == QLatin1String("none") ? QStringLiteral("CDATE") : QStringLiteral("SDATE");
    m_from = TimeText::date(m_start);
    m_to = TimeText::date(m_end);
    // The reload runs getAttendanceData again with the new values. The guard covers a submit made
    // before the screen is built.
    if (m_recordsLoader)
        m_recordsLoader->reload();
}

void AttendanceRecordsList::getAttendanceData(std::function<void()> done)
{
    // Reset before the request, so the totals only ever reflect this read.
    m_records.clear();
    m_count = 0;
    m_total = 0;
    // Example: submits with serials 3 and then 4. If the reply for 3 arrives after 4 has started,
    // it is dropped.
    const quint64 serial = ++m_readSerial;
    FormFields fields = ApiClient::sessionFields(m_ctx);
    fields.append({{QStringLiteral("action"), m_action},
                   {QStringLiteral("from"), m_from},
                   {QStringLiteral("to"), m_to},
                   {QStringLiteral("staffNum"), m_staffNum}});
    ApiClient::post(QStringLiteral("roster/getRoster.php"), fields, this,
                    [this, serial, done = std::move(done)](const ApiReply &reply) {
                        // A read started later owns the list now.
                        if (serial != m_readSerial)
                            return;
                        const QJsonValue roster = reply.json.value(QStringLiteral("roster"));
                        // A roster array is appended. Otherwise the failure is logged only for a
                        // 200 reply that is not a plain refusal.
                        if (reply.succeeded() && roster.isArray()) {
                            m_records.append(JsonText::objectRows(roster.toArray(), reply.script));
                        } else if (reply.isHttp200()
                                   && (!reply.isJson || !reply.hasBool(QStringLiteral("status")) || reply.succeeded())) {
                            // Broken, not refused: worth a line in the log.
                            const QString failure = reply.describeFailure();
                            DebugLog::error(failure.isEmpty() ? reply.script + QStringLiteral(": roster is not a list")
                                                              : failure);
                        }
                        // Every record counts as a shift, but only readable ones add time.
                        // Example: three records of which one is unreadable give a count of 3 and
                        // the total of the other two.
                        for (const QJsonObject &r : std::as_const(m_records)) {
                            ++m_count;
                            if (const auto worked = RosterRecord::worked(r))
                                m_total += *worked;
                            else
                                DebugLog::write(QStringLiteral("Unreadable ") + RosterRecord::describe(r));
                        }
                        // The labels are updated before done(), so they match the cards that are
                        // built next.
                        showTotals();
                        done();
                    },
                    ApiClient::ReplySize::Big); // a long range holds many shifts
}

void AttendanceRecordsList::showTotals()
{
    // Returns quietly if the labels do not exist yet.
    if (!m_shiftsLabel)
        return;
    m_shiftsLabel->setText(QStringLiteral("Total Working Shifts: ") + QString::number(m_count));
    m_hoursLabel->setText(QStringLiteral("Total Working Hours: ") + WorkedTime::text(m_total));
}

Card AttendanceRecordsList::cardOf(const QJsonObject &record) const
{
    Card c;
    // Named as the staff dropdown names the same person.
    c.title = JsonText::orElse(record, QStringLiteral("Name"), QStringLiteral("Unknown"));
    // An unreadable worked time is shown as WorkedTime::unreadable instead of a number.
    const auto worked = RosterRecord::worked(record);
    c.titleRight = RosterRecord::startDay(record);
    c.divider = true;
    CardLine times{0xF017, RosterRecord::clockTime(record, QStringLiteral("startTime"))};
    times.heading = QStringLiteral("In Time");
    times.rightHeading = QStringLiteral("Out Time");
    times.rightGlyph = 0xF017;
    times.rightText = RosterRecord::clockTime(record, QStringLiteral("endTime"));
    c.lines = {times,
               {0xF254, QStringLiteral("Shift Length : ") + (worked ? WorkedTime::text(*worked) : WorkedTime::unreadable)},
               {0xF0F4, QStringLiteral("Breaks : ") + RosterRecord::breaksText(record)}};
    // Index 1 is the second entry of c.lines above: times is 0, shift length is 1, breaks is 2.
    c.buttonsLine = 1; // the status chip stands at the right of the shift length
    const RosterRecord::Status status = RosterRecord::status(record);
    CardButton chip;
    chip.id = QStringLiteral("photos");
    chip.text = RosterRecord::statusText(status);
    chip.tooltip = QStringLiteral("Clock photos");
    // InProgress uses the warning colour, Completed the success colour, and any other status the
    // quiet icon colour.
    chip.colour = status == RosterRecord::Status::InProgress ? Theme::warning
                  : status == RosterRecord::Status::Completed ? Theme::success
                                                              : Theme::iconQuiet;
    c.buttons = {chip};
    return c;
}

QWidget *AttendanceRecordsList::buildRecords()
{
    auto *list = new CardList;
    list->setObjectName(QStringLiteral("recordCards"));
    // A shared copy taken at build time, so the cards and the tap handler keep using these rows
    // even after a later read clears m_records.
    auto rows = std::make_shared<const QList<QJsonObject>>(m_records);
    list->setSource(int(rows->size()), [this, rows](int row) { return cardOf(rows->at(row)); });
    connect(list, &CardList::buttonTapped, this, [this, rows](int row, const QString &id) {
        // Acts only on the photos chip and on a row inside this copy.
        if (id == QLatin1String("photos") && row >= 0 && row < rows->size())
            showInOutImagesDialog(rows->at(row));
    });
    return list;
}

CardList *AttendanceRecordsList::cards() const
{
    // Null before the screen is built and while the records are loading.
    if (!m_recordsLoader || m_recordsLoader->isLoading())
        return nullptr;
    return qobject_cast<CardList *>(m_recordsLoader->content());
}

void AttendanceRecordsList::showInOutImagesDialog(const QJsonObject &record)
{
    // This list is the origin; fetchAndShow itself stops repeated taps on the same record from
    // opening more than one dialog.
    AttendanceImagesDialog::fetchAndShow(this, m_ctx, record);
}
