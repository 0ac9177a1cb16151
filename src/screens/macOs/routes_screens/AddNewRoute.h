#pragma once

#include "AccountContext.h"
#include "widgets/FormRules.h"
#include "widgets/SubmitGate.h"

#include <QWidget>
#include <memory>

class QPushButton;
class ValidatedField;

// "New Route": the form that creates a delivery route on the server. Checked
// only on "Submit"; an accepted route empties the form and says so in a
// green bar at the bottom of the window. A press while a route is on its way
// sends nothing more.
class AddNewRoute : public QWidget
{
    Q_OBJECT
public:
    explicit AddNewRoute(const AccountContext &ctx, QWidget *parent = nullptr);

    void submit();
    ValidatedField *field(const QString &key) const;
    QPushButton *submitButton() const { return m_submit; }
    bool busy() const { return m_gate->busy(); }

private:
    AccountContext m_ctx;
    FormRules::Values m_values; // RouteName, RouteCity, RouteState
    QList<QPair<QString, ValidatedField *>> m_fields;
    QPushButton *m_submit;
    std::unique_ptr<SubmitGate> m_gate;
};
