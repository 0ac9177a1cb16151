#pragma once

#include "AccountContext.h"
#include "widgets/MainScreenFrame.h"
#include "screens/macOs/invoice_screens/InvoiceDetailsState.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class QPushButton;
class ScreenLoader;

// "Invoice Details": one invoice as the server holds it, with the actions its
// status and the user's level allow.
class ViewInvoiceDetails : public MainScreenFrame
{
    Q_OBJECT
public:
    ViewInvoiceDetails(const AccountContext &context, const QString &invID_SID, QWidget *parent = nullptr);

    const InvoiceDetailsState &state() const { return m_state; }
    QString invID_SID() const { return m_invId; }
    ScreenLoader *loader() const { return m_loader; }

    // A new pending load; an older one still under way is ignored when it answers.
    void reload();

    // The line dialogs (they reach the state they work on).
    void showEditQuantityDialog(const QJsonObject &line);
    void showDeleteConfirmationDialog(const QJsonObject &line);
    void showQuantityDetails(const QJsonObject &line);
    void showTaxDetails(const QJsonObject &line);
    void assignDriver();
    // The driver dialog sets the current driver before the server answers.
    void setCurrentDriverId(const QString &id) { m_state.driverId = id; }

    QString fullInvoiceAddress() const;

signals:
    void loadFinished();
    // "Add Products" was pressed; the opener answers it (InvoicePages).
    void addProductsWanted();

private:
    void getInvoiceData(std::function<void()> done);
    QWidget *viewBody();
    QWidget *viewVaraties();
    QWidget *actionArea();
    QWidget *driverSection();
    QPushButton *actionButton(const QString &name, const QString &text, const QString &action, char32_t glyph = 0);
    void postStatus(const QString &status);
    void closeOrder();
    void openPayments();
    void openPickSheet();
    void openImages();
    void setPending(const QString &action, bool on);

    AccountContext m_context;
    QString m_invId;
    InvoiceDetailsState m_state;
    ScreenLoader *m_loader;
    QPushButton *m_addProducts;
    quint64 m_loadSerial = 0;
    QSet<QString> m_pending; // actions whose request is under way
};
