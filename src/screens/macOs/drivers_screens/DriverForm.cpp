/*
 * Lays out four checked text fields from a fixed table, a progress indicator and a "Submit"
 * button. On a press, submit() validates every field, asks the SubmitGate whether a send may
 * start, marks it sent and hands the key/text pairs to the Send callback; the owner must call
 * ended() when its request finishes, which is what busy() reads.
 */
#include "DriverForm.h"

#include "ProgressIndicator.h"
#include "ValidatedField.h"
#include "widgets/SubmitGate.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct FieldSpec
{
    const char *label;
    const char *key;
    const char *message;
};
// Label, object name and request key, and the message shown when empty; the order here is the
// order of m_fields, setValues() and the sent pairs.
constexpr FieldSpec specs[] = {{"Driver Name", "driverName", "Please Driver name"},
                               {"Driver Email", "driverEmail", "Please Driver Email"},
                               {"Driver Phone", "driverPhone", "Please Driver Phone"},
                               {"Car No", "driverCarNo", "Please Driver Car No"}};
} // namespace

DriverForm::DriverForm(Send send, QWidget *parent)
    : QWidget(parent), m_send(std::move(send)), m_submit(new QPushButton(QStringLiteral("Submit")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    for (const FieldSpec &spec : specs) {
        auto *f = new ValidatedField(QString::fromLatin1(spec.label));
        f->setObjectName(QString::fromLatin1(spec.key));
        const QString message = QString::fromLatin1(spec.message);
        // An empty result means valid; an empty text gets this field's message.
        f->setValidator([message](const QString &t) { return t.isEmpty() ? message : QString(); });
        column->addWidget(f);
        m_fields.append(f);
    }
    column->addSpacing(16);
    auto *indicator = new ProgressIndicator;
    indicator->setObjectName(QStringLiteral("formProgress"));
    column->addWidget(indicator, 0, Qt::AlignHCenter);
    // The gate owns the busy state and drives the indicator.
    m_gate = std::make_unique<SubmitGate>(indicator);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(160);
    column->addWidget(m_submit, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_submit, &QPushButton::clicked, this, &DriverForm::submit);
}

DriverForm::~DriverForm() = default;

void DriverForm::setValues(const QString &name, const QString &email, const QString &phone, const QString &carNo)
{
    const QString values[] = {name, email, phone, carNo};
    // Index i matches specs[i], so the four values must come in name, email, phone, car order.
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(values[i]);
}

void DriverForm::clear()
{
    for (ValidatedField *f : std::as_const(m_fields)) {
        f->setText(QString());
        // Old error messages go too, so a cleared form shows no warnings.
        f->clearMessage();
    }
}

void DriverForm::submit()
{
    // Every field is checked before the gate is touched, so an invalid form never enters the busy
    // state.
    if (!validateAll(m_fields))
        return;
    if (!m_gate->press())
        return; // the last press is still on its way
    m_gate->sent();
    FormFields values;
    for (int i = 0; i < 4; ++i)
        values.append({QString::fromLatin1(specs[i].key), m_fields[i]->text()});
    m_send(values);
}

void DriverForm::ended()
{
    m_gate->ended();
}

bool DriverForm::busy() const
{
    return m_gate->sending();
}
