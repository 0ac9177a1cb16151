/*
 * Builds the product form from VarietyFields::inputs in screen order. Text inputs become
 * ValidatedFields keyed by field key, the type input a combo box and the stock input a check box.
 * Each is prefilled from the record when editing and with its initial text for adding otherwise.
 * submit passes through a SubmitGate, checks the product id and required fields, and posts the
 * values in send order to the add or update script. It then refreshes the product data before
 * emitting saved; the chosen type is held apart from the combo box and is what values sends.
 */
#include "VarietyForm.h"
#include "LongText.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "ProgressIndicator.h"
#include "RecordText.h"
#include "Theme.h"
#include "ValidatedField.h"
#include "support/CatalogueData.h"
#include "widgets/GlyphIcon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// A key the record lacks (or holds as null) opens as an empty field: sending
// the text "null" back would store it as the product's value.
QString prefill(const QJsonObject &record, const QString &key)
{
    const QJsonValue v = record.value(key);
    // Any other value is turned into text by JsonText::of.
    return v.isUndefined() || v.isNull() ? QString() : JsonText::of(v);
}
} // namespace

VarietyForm::VarietyForm(const AccountContext &ctx, const QString &itemNum, QWidget *parent)
    : VarietyForm(ctx, itemNum, QString(), std::nullopt, parent)
{
}

VarietyForm::VarietyForm(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum,
                         const QJsonObject &record, QWidget *parent)
    : VarietyForm(ctx, itemNum, varietyNum, std::optional<QJsonObject>(record), parent)
{
}

VarietyForm::VarietyForm(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum,
                         const std::optional<QJsonObject> &record, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_itemNum(itemNum), m_varietyNum(varietyNum), m_edit(record.has_value())
{
    // An add form starts with stock managed; an edit form manages stock only when the record's
    // value reads exactly 1.
    bool manage = true;
    if (record) {
        manage = JsonText::of(*record, QStringLiteral("manageStock")) == QLatin1String("1");
        // Read before the type box is built so buildTypeChoice sees it; a record without a type
        // leaves an empty one.
        m_chosenType = prefill(*record, QStringLiteral("ltype"));
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);

    for (const VarietyInput &in : VarietyFields::inputs()) {
        if (in.kind == VarietyInput::Kind::TypeChoice) {
            column->addWidget(buildTypeChoice());
            continue;
        }
        if (in.kind == VarietyInput::Kind::ManageStock) {
            m_manageStock = new QCheckBox(in.label);
            m_manageStock->setObjectName(in.key);
            m_manageStock->setChecked(manage);
            column->addWidget(m_manageStock);
            continue;
        }
        auto *f = new ValidatedField(in.label);
        f->setObjectName(in.key);
        // When editing, every text field comes from the record, even an empty one, and no initial
        // text is used.
        f->setText(record ? prefill(*record, in.key) : in.addInitial);
        if (in.filter)
            TypedTextFilter::attach(f->edit(), *in.filter);
        if (!in.requiredMessage.isEmpty()) {
            const QString msg = in.requiredMessage;
            // Only empty text fails, with the message of that field.
            f->setValidator([msg](const QString &t) { return t.isEmpty() ? msg : QString(); });
            m_required.append(f);
        }
        m_fields.insert(in.key, f);
        column->addWidget(f);
    }

    m_submit = new QPushButton(GlyphIcon::icon(isEdit() ? 0xF2F1 : 0xF067, Theme::icon), // rotate, plus
                               isEdit() ? QStringLiteral("Update") : QStringLiteral("Add Product"));
    m_submit->setObjectName(QStringLiteral("submitButton"));
    column->addWidget(m_submit, 0, Qt::AlignLeft);
    auto *indicator = new ProgressIndicator;
    indicator->setObjectName(QStringLiteral("formProgress"));
    column->addWidget(indicator, 0, Qt::AlignHCenter);
    // submit passes through this gate, which holds the progress indicator.
    m_gate = std::make_unique<SubmitGate>(indicator);
    column->addStretch();
    scroll->setWidget(page);
    outer->addWidget(scroll);

    connect(m_submit, &QPushButton::clicked, this, &VarietyForm::submit);
}

QWidget *VarietyForm::buildTypeChoice()
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new QLabel(QStringLiteral("Type")));
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("ltype"));
    LongText::boundCombo(m_type); // a stored type of any length keeps the column
    m_type->addItems(VarietyFields::types());
    // A stored type outside the seven stays as it is unless the user picks one.
    if (!VarietyFields::types().contains(m_chosenType))
        m_type->insertItem(0, m_chosenType);
    // With an empty stored type, the empty entry inserted above is the one selected.
    m_type->setCurrentText(m_chosenType);
    // Only a user's pick changes the type, so a box left alone sends the stored type unchanged.
    connect(m_type, &QComboBox::textActivated, this, [this](const QString &t) { m_chosenType = t; });
    col->addWidget(m_type);
    return box;
}

VarietyFields::Values VarietyForm::values() const
{
    VarietyFields::Values v;
    // QHash order is arbitrary; the request builder applies the send order later.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        v.insert(it.key(), it.value()->text());
    // The type and stock values are added here because they have no ValidatedField.
    v.insert(QStringLiteral("ltype"), m_chosenType);
    v.insert(QStringLiteral("manageStock"), m_manageStock->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return v;
}

void VarietyForm::submit()
{
    if (!m_gate->press())
        return;
    if (isEdit() && RecordText::isMissingId(m_varietyNum)) {
        // Without its id the server cannot tell which product to change.
        m_gate->ended();
        BottomBar::show(this, QStringLiteral("This product has no id, so it cannot be changed."));
        return;
    }
    if (!validateAll(m_required))
        return;
    const auto v = values();
    const FormFields fields = isEdit() ? VarietyFields::editRequest(m_ctx, m_itemNum, m_varietyNum, v)
                                       : VarietyFields::addRequest(m_ctx, m_itemNum, v);
    const QString script = isEdit() ? QStringLiteral("inventory/updatevarity.php") : QStringLiteral("inventory/addvarity.php");
    // Marked sent before posting; each path of the reply callback then ends the gate.
    m_gate->sent();
    const bool add = !isEdit();
    ApiClient::post(script, fields, this, [this, add](const ApiReply &reply) {
        // Only the replies to an add that arrived are written to the debug log.
        if (add && reply.arrived())
            DebugLog::write(reply.http.text());
        // A failed reply ends the gate without emitting saved, so the form stays for another try.
        if (!reply.succeeded()) {
            m_gate->ended();
            return;
        }
        // saved waits until the product refresh has finished.
        CatalogueData::productRefresh(m_ctx, this, [this] {
            m_gate->ended();
            emit saved();
        });
    });
}
