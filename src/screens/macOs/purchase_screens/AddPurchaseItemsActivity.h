#pragma once

#include "screens/macOs/invoice_screens/ProductGridView.h"
#include "widgets/ChipRow.h"
#include "widgets/MainScreenFrame.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>

class ProductGridModel;
class PurchasesItemsInAddZone;
class ScreenLoader;

// "Add Purchase Items": one open purchase order's vendor's products, in a
// painted grid narrowed by category chips and a search, picked into the
// order's local cart beside it. Products come from the server each time the
// screen opens; the categories from the main box.
class AddPurchaseItemsActivity : public MainScreenFrame
{
    Q_OBJECT
public:
    AddPurchaseItemsActivity(const AccountContext &context, const QString &idpo_SID, const QString &vendorID,
                             QWidget *parent = nullptr);
    const AccountContext &context() const { return m_context; }
    QString idpo_SID() const { return m_idpo_SID; }
    QString vendorID() const { return m_vendorID; }

    struct Header
    {
        QString porep, odate, poNum, producer, phone1;
    };
    const Header &header() const { return m_header; }

    ScreenLoader *loader() const { return m_loader; }
    ChipRow *chips() const { return m_chips; }
    QLineEdit *searchField() const { return m_search; }
    ProductGridView *grid() const { return m_grid; }
    ProductGridModel *model() const { return m_model; }
    PurchasesItemsInAddZone *cartZone() const;

    void _onTapItem(int index);
    void filterItems(const QString &text);
    void _updateItems(const QString &ignored);
    void openLineEntry(int row);

signals:
    void productsArrived(); // the product reply has been read
    void gridReady();       // the grid shows the loaded products
    // The cart asks for the order's details: "Checkout", or an upload the
    // server took (`afterUpload`). The opener answers it (PurchasePages).
    void detailsWanted(bool afterUpload);

private:
    void getItems(std::function<void()> done);
    void readHeader(std::function<void()> done);
    QWidget *ItemsAddPage();
    QWidget *headerPanel();
    // The vendor's products, of the tapped category once a chip was tapped.
    QList<int> scope() const;
    // Which loaded products are the vendor's, and their categories, worked
    // out once per load: a chip then looks at the vendor's products only.
    void indexVendorProducts();

    AccountContext m_context;
    QString m_idpo_SID;
    QString m_vendorID;
    Header m_header;
    QList<QJsonObject> m_categories;
    int m_chipIndex = 0;
    QString m_categoryId = QStringLiteral("0");
    bool m_chipTapped = false;
    QList<int> m_vendorRows;
    QList<QString> m_vendorCategories;
    ProductGridModel *m_model;
    ScreenLoader *m_loader;
    QPointer<ScreenLoader> m_zoneLoader;
    QPointer<ChipRow> m_chips;
    QPointer<QLineEdit> m_search;
    QPointer<ProductGridView> m_grid;
};
