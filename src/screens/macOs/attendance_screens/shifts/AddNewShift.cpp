/*
 * A pushed page with one field for a shift name. The form is built at once; a click checks the
 * field, posts the trimmed name to the add-shift script, and the success callback empties the
 * field for the next entry.
 */
#include "AddNewShift.h"

#include "../AttendanceChecks.h"
#include "../AttendanceForm.h"
#include "ScreenLoader.h"

#include <QPushButton>
#include <QVBoxLayout>

AddNewShift::AddNewShift(const AccountContext &ctx, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Add New Shift"), Page::Pushed, parent), m_ctx(ctx)
{
    // Nothing to read before the form shows.
    m_loader = new ScreenLoader({}, [this] { return buildForm(); });
    setBody(m_loader);
}

QWidget *AddNewShift::buildForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(40, 30, 40, 30);
    // The field's check refuses an empty name and anything but letters and spaces, and its typing
    // filter limits input to the same kind of text.
    m_name = AttendanceForm::field(QStringLiteral("Shift Name"), QStringLiteral("shiftName"),
                                   AttendanceChecks::matching(QStringLiteral("Please enter a name"),
                                                              AttendanceChecks::lettersAndSpaces,
                                                              QStringLiteral("Name must only contain letters and spaces")),
                                   TypedTextFilter::Kind::LettersSpaces);
    column->addWidget(m_name);
    column->addSpacing(20);
    m_button = AttendanceForm::button(QStringLiteral("Add Shift"), QStringLiteral("addShiftButton"), 0xF067);
    column->addWidget(m_button, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_button, &QPushButton::clicked, this, &AddNewShift::submit);
    return form;
}

void AddNewShift::submit()
{
    // Nothing is sent while the field fails its check.
    if (!m_name->validate())
        return;
    // Trimmed, so "  Night " is sent as "Night"; the trimmed text is also kept in m_shiftName.
    m_shiftName = m_name->text().trimmed();
    AttendanceForm::post(this, m_ctx, QStringLiteral("roster/addNewShift.php"),
                         {{QStringLiteral("shiftname"), m_shiftName}}, QStringLiteral("Shift Successfully"), [this] {
                             // This callback is handed to post; it clears the text and the field's
                             // message so the next name starts fresh.
                             m_name->setText(QString());
                             m_name->clearMessage();
                         });
}
