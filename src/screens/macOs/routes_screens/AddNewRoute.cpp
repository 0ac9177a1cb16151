/*
 * Builds the "Add New Route" form from three required fields, checks them on Submit and posts them
 * with the session fields to the route script. m_fields holds the keys in form order; that order
 * is used for validation, for storing values and for the order of the posted fields. SubmitGate
 * and its progress indicator stop a second post while one is in flight.
 */
#include "AddNewRoute.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "Theme.h"
#include "ProgressIndicator.h"
#include "ValidatedField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AddNewRoute::AddNewRoute(const AccountContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("AddNewRoute"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Add New Route"));
    title->setObjectName(QStringLiteral("formTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QLabel { color: #424242; font-size: 18px; padding: 10px;"
                                        " border-bottom: 1px solid #e0e0e0; }"));
    outer->addWidget(title);

    auto *form = new QWidget;
    form->setMaximumWidth(720);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    // Each spec gives a field's label, its key (also its posted field name and object name) and
    // its empty-field message.
    const struct
    {
        const char *label;
        const char *key;
        const char *message;
    } specs[] = {{"Route Name", "RouteName", "Please enter Route Name"},
                 {"Route City", "RouteCity", "Please Route City"},
                 {"Route State", "RouteState", "Please Route State"}};
    for (const auto &s : specs) {
        auto *field = new ValidatedField(QLatin1String(s.label));
        field->setObjectName(QLatin1String(s.key));
        field->setValidator(FormRules::requiredValidator(QLatin1String(s.message)));
        column->addWidget(field);
        // The key stays paired with its field, so field() and submit can find both.
        m_fields.append({QLatin1String(s.key), field});
    }
    auto *indicator = new ProgressIndicator;
    indicator->setObjectName(QStringLiteral("formProgress"));
    column->addWidget(indicator, 0, Qt::AlignHCenter);
    m_gate = std::make_unique<SubmitGate>(indicator);
    m_submit = new QPushButton(QStringLiteral("Submit"));
    m_submit->setObjectName(QStringLiteral("submitButton"));
    column->addWidget(m_submit, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(form, 4);
    centred->addStretch(1);
    outer->addLayout(centred, 1);
    connect(m_submit, &QPushButton::clicked, this, &AddNewRoute::submit);
}

// A linear search over the three fields; an unknown key gives nullptr.
ValidatedField *AddNewRoute::field(const QString &key) const
{
    for (const auto &f : m_fields)
        if (f.first == key)
            return f.second;
    return nullptr;
}

void AddNewRoute::submit()
{
    // A press while a post is in flight does nothing.
    if (m_gate->sending())
        return;
    QList<ValidatedField *> all;
    for (const auto &f : m_fields)
        all.append(f.second);
    // On any invalid field nothing is stored or sent.
    if (!validateAll(all))
        return;
    // The texts are copied into m_values before the post, so edits made during the request do not
    // change what is sent.
    for (const auto &f : m_fields)
        FormRules::storeFieldText(m_values, f.first, f.second->text());
    // The gate moves on before the post, and ended runs in the reply whether the post succeeded or
    // not.
    m_gate->press();
    m_gate->sent();
    // Session fields come first, then RouteName, RouteCity and RouteState.
    FormFields fields = ApiClient::sessionFields(m_ctx);
    for (const auto &f : m_fields)
        fields.append({f.first, m_values.value(f.first)});
    ApiClient::post(QStringLiteral("routes/addNewRoute.php"), fields, this, [this](const ApiReply &reply) {
        m_gate->ended();
        // On failure the typed texts stay in the form so they can be sent again.
        if (!reply.succeeded())
            return;
        for (const auto &f : m_fields)
            f.second->setText(QString());
        // BottomBar::show may return null; then the bar is simply not coloured.
        if (BottomBar *bar = BottomBar::show(this, QStringLiteral("New Route Added Successfully")))
            bar->setGround(Theme::success);
    });
}
