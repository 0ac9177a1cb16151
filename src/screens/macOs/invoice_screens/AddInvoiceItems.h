#pragma once

#include "widgets/MainScreenFrame.h"

#include "ProductGridView.h"
#include "local/ItemsInAddZone.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>

class ProductGridModel;
class ScreenLoader;

// "Add Products": the account's products with their stock, searched and
// picked into the invoice's local cart beside it.
class AddInvoiceItems : public MainScreenFrame
{
    Q_OBJECT
public:
    AddInvoiceItems(const AccountContext &context, const QString &invID_SID, QWidget *parent = nullptr);
    QString invID_SID() const { return m_invID_SID; }

    struct Header
    {
        QString salerep, odate, invoiceNum, custName, contactNumber, custImg, custId_SID;
    };
    const Header &header() const { return m_header; }

    ProductGridView *grid() const { return m_grid; }
    ProductGridModel *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    ItemsInAddZone *cartZone() const { return m_zone; }
    ScreenLoader *loader() const { return m_loader; }

    void filterItems(const QString &text);
    void _updateItems(const QString &ignored);
    void openPricing(int row);

signals:
    void productsArrived();  // the product reply has been read
    void gridReady();        // the grid shows the loaded products
    // The cart asks for the invoice's details: "Checkout", or an upload the
    // server took (`afterUpload`). The opener answers it (InvoicePages).
    void detailsWanted(bool afterUpload);

private:
    void getItems(std::function<void()> done);
    void readHeader(std::function<void()> done);
    QWidget *ItemsAddPage();
    QWidget *headerPanel();

    AccountContext m_context;
    QString m_invID_SID;
    Header m_header;
    ScreenLoader *m_loader;
    ProductGridModel *m_model;
    QPointer<ProductGridView> m_grid;
    QPointer<QLineEdit> m_search;
    QPointer<ItemsInAddZone> m_zone;
};
