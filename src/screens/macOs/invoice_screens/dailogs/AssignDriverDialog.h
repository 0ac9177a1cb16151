/*
 * Declares the driver-assignment overlay. It is built from a loaded driver list and the invoice's
 * current driver, and it reports a tap through driverChosen and a confirmed assignment through
 * assigned.
 */
#pragma once

#include "AccountContext.h"
#include "OverlayDialog.h"

#include <QJsonArray>
#include <QList>

class QCheckBox;
class ProgressIndicator;

// "Assign Driver": the drivers of the last load; a tick assigns one.
class AssignDriverDialog : public OverlayDialog
{
    Q_OBJECT
public:
    AssignDriverDialog(const QJsonArray &drivers, const QString &currentDriverId, const AccountContext &context,
                       const QString &invId, QWidget *parent = nullptr);

    // True from a tap until a 200 reply closes the dialog.
    bool isBusy() const { return m_busy; }
    QList<QCheckBox *> checkBoxes() const { return m_boxes; }

signals:
    void driverChosen(const QString &driverId);
    void assigned();

private:
    void choose(const QString &driverId);

    AccountContext m_context;
    QString m_invId;
    QList<QCheckBox *> m_boxes;
    ProgressIndicator *m_progress;
    bool m_busy = false;
};
