/*
 * Provides one form for adding and editing a device. The constructor builds three validated text
 * fields, two selectors and a checkbox, seeding them from the record in edit mode. setChoices
 * fills the selectors later. The chosen shift and location ids are held in m_chosenShift and
 * m_chosenLocation, which only the constructor and a user's pick in a selector ever write. submit
 * validates the text, requires both ids, then posts to addNewDevice.php, clearing the text fields
 * afterwards, or to updateAttendanceDevice.php, closing the page afterwards.
 */
#include "DeviceForm.h"
#include "LongText.h"

#include "../AttendanceChecks.h"
#include "../AttendanceForm.h"
#include "DebugLog.h"
#include "JsonText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DeviceForm::DeviceForm(const AccountContext &ctx, Mode mode, const QJsonObject &record, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_mode(mode)
{
    using namespace AttendanceChecks;
    // Each field pairs an empty-field message with a pattern check and its message; a trailing
    // filter kind, where given, also limits what can be typed.
    m_name = AttendanceForm::field(QStringLiteral("Device Name"), QStringLiteral("deviceName"),
                                   matching(QStringLiteral("Please enter a name"), lettersOnly,
                                            QStringLiteral("Name must only contain letters")),
                                   TypedTextFilter::Kind::LettersSpaces);
    m_email = AttendanceForm::field(QStringLiteral("Device Email"), QStringLiteral("deviceEmail"),
                                    matching(QStringLiteral("Please enter an email address"), emailAddress,
                                             QStringLiteral("Please enter a valid email address")));
    // Input method hints only steer the keyboard; the pattern check still judges the text on
    // submit.
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_number = AttendanceForm::field(QStringLiteral("Device Number"), QStringLiteral("deviceNum"),
                                     matching(QStringLiteral("Please enter a device number"), digitsOnly,
                                              QStringLiteral("Device number must only contain numbers")),
                                     TypedTextFilter::Kind::Digits);
    m_number->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The selector writes a picked id through the pointer into the member, which lives as long as
    // the form that owns the box.
    m_shift = selector(QStringLiteral("Select Shift"), QStringLiteral("shiftSelector"), &m_chosenShift);
    m_location = selector(QStringLiteral("Select Location"), QStringLiteral("locationSelector"), &m_chosenLocation);
    m_required = new QCheckBox(QStringLiteral("Location Required?"));
    m_required->setObjectName(QStringLiteral("locationRequired"));
    m_button = AttendanceForm::button(mode == Mode::Add ? QStringLiteral("Submit") : QStringLiteral("update Device"),
                                      QStringLiteral("submitButton"));

    // In edit mode the record's ids count as chosen at once, before any choices arrive and even if
    // they are never offered.
    if (mode == Mode::Edit) {
        m_name->setText(JsonText::forField(record, QStringLiteral("deviceName")));
        m_email->setText(JsonText::forField(record, QStringLiteral("deviceEmail")));
        m_number->setText(JsonText::forField(record, QStringLiteral("deviceNum")));
        m_chosenShift = JsonText::forField(record, QStringLiteral("def_shiftID"));
        m_chosenLocation = JsonText::forField(record, QStringLiteral("locationID"));
        // Only the text "1" ticks the box; a JSON number 1, a missing key or any other value
        // leaves it clear.
        m_required->setChecked(JsonText::isText(record, QStringLiteral("locationReq"))
                               && record.value(QStringLiteral("locationReq")).toString() == QLatin1String("1"));
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 24, 40, 24);
    column->setSpacing(12);
    // The casts give the initializer list a single element type, QWidget pointer, for the mixed
    // field and combo box types.
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_email),
                       static_cast<QWidget *>(m_number), static_cast<QWidget *>(m_shift),
                       static_cast<QWidget *>(m_location)})
        column->addWidget(w);
    // As wide as its box and text: the whole of it takes a click.
    column->addWidget(m_required, 0, Qt::AlignLeft);
    column->addSpacing(12);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_button, &QPushButton::clicked, this, &DeviceForm::submit);
}

QComboBox *DeviceForm::selector(const QString &hint, const QString &objectName, QString *chosen)
{
    // The box starts with no items, so the placeholder hint shows until fill runs.
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->setPlaceholderText(hint);
    box->setMinimumHeight(36);
    LongText::boundCombo(box);
    // QComboBox::activated fires only on a user's pick, not on the setCurrentIndex in fill, so
    // refilling never changes the chosen id.
    connect(box, &QComboBox::activated, this, [box, chosen](int index) {
        *chosen = box->itemData(index).toString();
        DebugLog::write(*chosen);
    });
    return box;
}

void DeviceForm::fill(QComboBox *box, const QList<QJsonObject> &rows, const QString &idKey, const QString &nameKey,
                      const QString &chosen)
{
    // Old items are dropped first, so repeated setChoices calls never pile up duplicates.
    box->clear();
    // Each row adds its name as shown text and its id as item data. For example, chosen "7" with
    // rows whose ids are "3" and "7" selects index 1; chosen "9" finds -1, so the hint shows while
    // the chosen id stays "9" and submit still sends it.
    for (const QJsonObject &row : rows)
        box->addItem(LongText::item(JsonText::forField(row, nameKey)), JsonText::forField(row, idKey));
    // A choice that is not offered (none yet, or one no longer active) shows the hint.
    box->setCurrentIndex(chosen.isEmpty() ? -1 : box->findData(chosen));
}

void DeviceForm::setChoices(const DeviceChoices &choices)
{
    // Shift rows are keyed by shiftNameID and shown by ShiftName; location rows use locationID and
    // placeName.
    fill(m_shift, choices.shifts, QStringLiteral("shiftNameID"), QStringLiteral("ShiftName"), m_chosenShift);
    fill(m_location, choices.locations, QStringLiteral("locationID"), QStringLiteral("placeName"), m_chosenLocation);
}

void DeviceForm::submit()
{
    // All three text checks run and show their messages before anything else is looked at.
    if (!validateAll({m_name, m_email, m_number}))
        return;
    // The trimmed values are stored before the id checks, so a submit refused for a missing choice
    // still updates them.
    m_deviceName = m_name->text().trimmed();
    m_deviceEmail = m_email->text().trimmed();
    m_deviceNum = m_number->text().trimmed();
    m_locationReq = m_required->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // The location is checked before the shift, so with neither chosen only the location message
    // shows.
    if (m_chosenLocation.isEmpty()) {
        AttendanceForm::showBar(this, QStringLiteral("Please select a location."));
        return;
    }
    if (m_chosenShift.isEmpty()) {
        AttendanceForm::showBar(this, QStringLiteral("Please select a Shift"));
        return;
    }
    // The checkbox travels as "1" or "0" under locationReq, and the selected ids go under
    // locationID and def_shiftID.
    const FormFields fields = {{QStringLiteral("deviceNum"), m_deviceNum},
                               {QStringLiteral("deviceEmail"), m_deviceEmail},
                               {QStringLiteral("deviceName"), m_deviceName},
                               {QStringLiteral("locationReq"), m_locationReq},
                               {QStringLiteral("locationID"), m_chosenLocation},
                               {QStringLiteral("def_shiftID"), m_chosenShift}};
    if (m_mode == Mode::Add) {
        // After an add, only the three text fields and their messages are emptied; the selectors
        // and the checkbox keep their choices for the next device.
        AttendanceForm::post(this, m_ctx, QStringLiteral("roster/addNewDevice.php"), fields,
                             QStringLiteral("Device Added Successfully"), [this] {
                                 for (ValidatedField *f : {m_name, m_email, m_number}) {
                                     f->setText(QString());
                                     f->clearMessage();
                                 }
                             });
    } else {
        // After an update, the page holding this form is closed.
        AttendanceForm::post(this, m_ctx, QStringLiteral("roster/updateAttendanceDevice.php"), fields,
                             QStringLiteral("Device Updated Successfully"), [this] { AttendanceForm::closePage(this); });
    }
}
