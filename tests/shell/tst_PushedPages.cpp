/*
 * Drives each pushed page through one Navigator stack: a plain label is pushed first, then the
 * page built by the row's factory, and a click on the page's back arrow must pop back to the label
 * and destroy the page. The data function pairs every factory with the exact title the page must
 * show and with whether the frame itself supplies a rail. Every page is built from fx.account(),
 * so initTestCase has to pass before any row runs.
 */
#include "../invoices/support/InvoiceFixture.h"

#include "Navigator.h"
#include "screens/macOs/category_screens/EditCategory.h"
#include "screens/macOs/inventory_screens/AddNewItem.h"
#include "screens/macOs/inventory_screens/AddNewVaratiy.h"
#include "screens/macOs/inventory_screens/EditVaratiy.h"
#include "screens/macOs/inventory_screens/editItemDetail.h"
#include "screens/macOs/inventory_screens/viewItemVaraties.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"
#include "widgets/MainScreenFrame.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

// Every pushed page wears the one frame: the back arrow at the left of its
// bar, which returns to the page beneath.
class TestPushedPages : public QObject
{
    Q_OBJECT

    InvoiceFixture fx;
    using Make = std::function<MainScreenFrame *(const AccountContext &)>;

private slots:
    void initTestCase() { QVERIFY(fx.start()); }

    void backArrowReturnsToThePageBeneath_data()
    {
        // Make builds the page later, inside the test body, so each row gets a fresh page built
        // from the same account.
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("frameRail");
        // brand and product are captured by value in the lambdas below, so they stay valid after
        // this data function returns.
        const QJsonObject brand{{"ItemNum_SID", "1"}, {"name", "Brand & Sons"}, {"vendorID_SID", "1"}, {"producer", "P"}};
        const QJsonObject product{{"varietyNum_SID", "5"}, {"itemNum_SID", "1"}, {"ltype", "Wine"}};
        QTest::newRow("Add Products") << Make([](auto &c) { return new AddInvoiceItems(c, "1"); }) << "Add Products" << true;
        QTest::newRow("Invoice Details") << Make([](auto &c) { return new ViewInvoiceDetails(c, "1"); })
                                         << "Invoice Details" << false; // its rail is part of the body
        // ImageViewScreen takes the account's fields one by one instead of the whole context, plus
        // a fixed device id.
        QTest::newRow("Invoice Images") << Make([](auto &c) {
            return new ImageViewScreen(c.accNum, "1", "test-udid", c.userNum, c.token);
        }) << "Invoice Images" << false;
        QTest::newRow("brand page") << Make([brand](auto &c) { return new viewItemVaraties(c, brand); }) << "Brand & Sons"
                                    << true;
        QTest::newRow("Add Brand") << Make([](auto &c) { return new AddNewItem(c); }) << "Add Brand" << true;
        QTest::newRow("Edit Brand Details") << Make([brand](auto &c) { return new editItemDetail(brand, c); })
                                            << "Edit Brand Details" << true;
        QTest::newRow("Add Product") << Make([](auto &c) { return new AddNewVaratiy(c, "1"); }) << "Add Product" << true;
        QTest::newRow("Edit Product Details")
            << Make([product](auto &c) { return new EditVaratiy(c, "1", "5", product); }) << "Edit Product Details" << true;
        QTest::newRow("category edit") << Make([](auto &c) { return new EditCategory(c, "Reds", "3"); }) << "Add Category"
                                       << false;
        QTest::newRow("purchase picker") << Make([](auto &c) { return new AddPurchaseItemsActivity(c, "1", "2"); })
                                         << "Add Purchase Items" << true;
        QTest::newRow("purchase details") << Make([](auto &c) { return new ViewPurchaseDetails(c, "1", "2"); })
                                          << "Purchase Details  " << true;
    }
    void backArrowReturnsToThePageBeneath()
    {
        QFETCH(Make, make);
        QFETCH(QString, title);
        QFETCH(bool, frameRail);
        Navigator nav;
        nav.resize(1400, 900);
        nav.show();
        // The back arrow's visibility and geometry only mean something once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        // The label gives the stack a page beneath, so Back has somewhere to go and the depth
        // drops from 2 to 1.
        auto *beneath = new QLabel("beneath");
        nav.push(beneath);
        MainScreenFrame *page = make(fx.account());
        // QPointer clears itself when the page is destroyed, which is how the last check sees that
        // the page was deleted.
        QPointer<MainScreenFrame> alive(page);
        nav.push(page);
        QCOMPARE(page->title(), title);
        QToolButton *back = page->backArrow();
        QVERIFY(back && back->isVisible());
        QVERIFY(back->geometry().left() < 40); // at the left of the bar
        // A page whose rail is part of its body reports no frame rail, so this comparison checks
        // both cases.
        QCOMPARE(page->rail() != nullptr, frameRail);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(nav.current(), beneath);
        QCOMPARE(nav.depth(), 1);
        // Deletion may happen after the click returns, so this check is polled instead of asserted
        // once.
        QTRY_VERIFY(alive.isNull());
    }
};

QTEST_MAIN(TestPushedPages)
#include "tst_PushedPages.moc"
