// Both carts, one table: every case runs over the invoice cart (Add Products
// and its strip) and the purchase cart (the purchase picker and its zone),
// on the pages as the openers make them, pressed where the user sees the
// controls.
#include "../purchases/support/PurchaseFixture.h"

#include "ControlPixels.h"
#include "DemoRecords.h"
#include "JsonText.h"

#include "BottomBar.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "Theme.h"
#include "Toast.h"
#include "screens/macOs/invoice_screens/AddInvoiceItems.h"
#include "screens/macOs/invoice_screens/InvoicePages.h"
#include "screens/macOs/invoice_screens/local/ConfirmButtonClass.h"
#include "screens/macOs/invoice_screens/local/InvoiceCartRules.h"
#include "screens/macOs/invoice_screens/local/ItemsInAddZone.h"
#include "screens/macOs/invoice_screens/local/addItemVessa.h"
#include "screens/macOs/purchase_screens/AddPurchaseItemsActivity.h"
#include "screens/macOs/purchase_screens/PurchasePages.h"
#include "screens/macOs/purchase_screens/local/PurchaseCartRules.h"
#include "screens/macOs/purchase_screens/local/PurchasesItemsInAddZone.h"
#include "screens/macOs/purchase_screens/local/addPurchaseItemVessa.h"
#include "widgets/cart/CartUpload.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <optional>

namespace {
using Fault = QMap<QString, QString>;
using Snapshot = QList<QPair<qint64, CartFields::Fields>>;
constexpr char foreignProduct[] = "987654321"; // of no account: the server never takes it

enum class Kind { Invoice, Purchase };

const CartRules &rulesOf(Kind kind)
{
    return kind == Kind::Invoice ? InvoiceCartRules::cart() : PurchaseCartRules::cart();
}

// A cart line's texts, huge ones included.
QJsonObject withName(QJsonObject product, const QString &name)
{
    product["name"] = name;
    product["variety"] = QString();
    return product;
}
} // namespace

Q_DECLARE_METATYPE(Kind)

class TestCartTable : public QObject
{
    Q_OBJECT

    PurchaseFixture fx;
    QObject ctx;
    QString vendor;
    QList<QJsonObject> invoiceProducts, purchaseProducts;
    std::unique_ptr<Navigator> nav;

    StandinProcess &server() { return fx.s.server; }
    const AccountContext &account() const { return fx.s.ctx; }

    QString newOrder(Kind kind)
    {
        return kind == Kind::Invoice ? DemoRecords::invoiceWithLines(server(), account(), {}, {})
                                     : PurchaseOrders::create(server(), account(), vendor);
    }
    QJsonObject product(Kind kind, int i) const
    {
        return (kind == Kind::Invoice ? invoiceProducts : purchaseProducts).at(i);
    }
    static QString scriptOf(Kind kind) { return rulesOf(kind).uploadScript; }

    // A line through the cart's own action, at 10.0 a bottle and taxes of
    // 0.5 and 0.25 a bottle; true once it is in the box's file.
    bool add(Kind kind, const QString &order, const QJsonObject &p, const QString &qty = QStringLiteral("2.0"))
    {
        std::optional<bool> written;
        const QString variety = JsonText::of(p, "varietyNum_SID");
        if (kind == Kind::Invoice)
            addItemVessa().addItem(order, variety, p, qty, "120.0", "10.0", "0.5", "0", "0.25", &ctx,
                                   [&](InvoiceCartRules::Outcome o) {
                                       written = o == InvoiceCartRules::Outcome::Added
                                                 || o == InvoiceCartRules::Outcome::Replaced;
                                   });
        else
            addPurchaseItemVessa().addItem(order, variety, p, qty, "120.0", "10.0", "0.5", "0", "0.25", &ctx,
                                           [&](bool ok) { written = ok; });
        return QTest::qWaitFor([&] { return written.has_value(); }, 10000) && *written;
    }

    Snapshot snapshot(Kind kind, const QString &order) const
    {
        Snapshot out;
        for (const auto &e : rulesOf(kind).linesOf(rulesOf(kind).cartBox().entries(), order))
            out.append({e.key, e.line.fields()});
        return out;
    }

    // The picker of the order, made as its openers make it, over another page.
    QWidget *openPicker(Kind kind, const QString &order)
    {
        QWidget *page = kind == Kind::Invoice ? static_cast<QWidget *>(InvoicePages::addProducts(account(), order))
                                              : PurchasePages::picker(account(), order, vendor);
        nav->push(page);
        if (!QTest::qWaitFor([&] { return zoneOf(page) && !zoneOf(page)->loader()->isLoading(); }, 15000))
            return nullptr;
        return page;
    }
    static CartZone *zoneOf(QWidget *page)
    {
        if (auto *add = qobject_cast<AddInvoiceItems *>(page))
            return add->cartZone();
        if (auto *picker = qobject_cast<AddPurchaseItemsActivity *>(page))
            return picker->cartZone();
        return nullptr;
    }
    static bool showsDetails(Kind kind, QWidget *w)
    {
        return w && QLatin1String(w->metaObject()->className())
                        == QLatin1String(kind == Kind::Invoice ? "ViewInvoiceDetails" : "ViewPurchaseDetails");
    }

    // Presses a card's control where its pixels are: the `pick` blob of
    // `colour` in the row's band.
    static bool pressCard(CartZone *zone, int row, const QColor &colour, ControlPixels::Pick pick)
    {
        CartLineList *cards = zone->cards();
        if (!cards || row >= cards->count())
            return false;
        const QRect band = cards->visualRect(cards->model()->index(row, 0));
        const auto blob = ControlPixels::pick(ControlPixels::blobs(ControlPixels::picture(cards->viewport()), band, colour),
                                              pick);
        if (!blob)
            return false;
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, blob->box.center());
        return true;
    }

    QString totalOnServer(Kind kind, const QString &order)
    {
        if (kind == Kind::Purchase)
            return PurchaseOrders::header(server(), account(), order).value("totalBal").toString();
        const StandinProcess::Fields which =
            DemoRecords::session(account()) + StandinProcess::Fields{{"action", "1"}, {"invID_SID", order}};
        return server().post("invoices/getInvoiceStatus.php", which).value("accData").toArray().at(0).toObject()
            .value("totalBal").toString();
    }

    QString shownToast() const
    {
        const auto toasts = nav->window()->findChildren<Toast *>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }

    static void addKinds()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("invoice") << Kind::Invoice;
        QTest::newRow("purchase") << Kind::Purchase;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        vendor = PurchaseOrders::busiestVendor(server(), account());
        purchaseProducts = PurchaseOrders::productsOf(server(), account(), vendor);
        const QJsonArray all = server()
                                   .post(QStringLiteral("customSync/syncvaratiesAll.php"), PurchaseOrders::session(account()))
                                   .value("varatiesData")
                                   .toArray();
        for (const auto &v : all) {
            const QJsonObject p = v.toObject();
            if (JsonText::of(p, "manageStock") == "0" || JsonText::of(p, "onhand").toDouble() >= 100)
                invoiceProducts.append(p);
        }
        QVERIFY(invoiceProducts.size() >= 3 && purchaseProducts.size() >= 3);
        QStyleHints *hints = QGuiApplication::styleHints();
        hints->setMouseDoubleClickInterval(400);
    }
    void init()
    {
        server().reset();
        services().settings().dataTimeoutMs = 344000;
        nav = std::make_unique<Navigator>();
        nav->resize(1400, 900);
        nav->show();
        nav->push(new QWidget);
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    }
    void cleanup()
    {
        nav.reset();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(400);
    }

    // Which uploaded lines leave the box after a reply: those named, as texts,
    // that still stand under their key as they were sent.
    void takenKeys_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QJsonArray>("itemsSync");
        QTest::addColumn<bool>("keyChanged"); // key 0 holds another order's line by the reply
        QTest::addColumn<QList<qint64>>("taken");
        for (Kind kind : {Kind::Invoice, Kind::Purchase}) {
            const char *k = kind == Kind::Invoice ? "invoice" : "purchase";
            QTest::addRow("%s: all", k) << kind << QJsonArray{"100", "102"} << false << QList<qint64>{0, 2};
            QTest::addRow("%s: some", k) << kind << QJsonArray{"102"} << false << QList<qint64>{2};
            QTest::addRow("%s: none", k) << kind << QJsonArray{} << false << QList<qint64>{};
            QTest::addRow("%s: numbers name no line", k) << kind << QJsonArray{100, 102} << false << QList<qint64>{};
            QTest::addRow("%s: another order's number", k) << kind << QJsonArray{"101"} << false << QList<qint64>{};
            QTest::addRow("%s: unknown numbers", k) << kind << QJsonArray{"999", "100"} << false << QList<qint64>{0};
            QTest::addRow("%s: a key that changed line meanwhile", k)
                << kind << QJsonArray{"100", "102"} << true << QList<qint64>{2};
        }
    }
    void takenKeys()
    {
        QFETCH(Kind, kind);
        QFETCH(QJsonArray, itemsSync);
        QFETCH(bool, keyChanged);
        QFETCH(QList<qint64>, taken);
        const QString field = rulesOf(kind).orderField;
        auto line = [&](const QString &order, const QString &temp) {
            return CartFields({{"tempItemNumber", temp}, {field, order}, {"varietyNum_SID", "501"}});
        };
        // Order 78's line carries the temporary number of one of order 77's too.
        QList<CartBox::Entry> box = {{0, line("77", "100")}, {1, line("78", "101")}, {2, line("77", "102")},
                                     {3, line("78", "100")}};
        const auto uploaded = rulesOf(kind).linesOf(box, "77");
        if (keyChanged)
            box[0].line = line("79", "100");
        QCOMPARE(CartUpload::keysTaken(rulesOf(kind), uploaded, box, itemsSync), taken);
        QCOMPARE(CartUpload::keysTaken(rulesOf(kind), uploaded, {}, itemsSync), QList<qint64>{});
    }

    // The quantity rule of each cart, the lines of another order kept apart,
    // and a card's trash pressed where it is drawn.
    void addChangeAndDelete_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("linesOfOneProduct"); // after the same product was added twice
        QTest::newRow("invoice: a new quantity replaces the line") << Kind::Invoice << 1;
        QTest::newRow("purchase: lines are never merged") << Kind::Purchase << 2;
    }
    void addChangeAndDelete()
    {
        QFETCH(Kind, kind);
        QFETCH(int, linesOfOneProduct);
        const QString order = newOrder(kind), other = newOrder(kind);
        QVERIFY(add(kind, order, product(kind, 0), "12.0"));
        const Snapshot first = snapshot(kind, order);
        QVERIFY(add(kind, order, product(kind, 0), "6.0"));
        QVERIFY(add(kind, order, product(kind, 1)));
        QVERIFY(add(kind, other, product(kind, 0)));
        const Snapshot lines = snapshot(kind, order);
        QCOMPARE(lines.size(), linesOfOneProduct + 1);
        const CartFields changed(lines.first().second);
        QCOMPARE(lines.first().first, first.first().first); // the first line keeps its key
        if (linesOfOneProduct == 1) {
            QCOMPARE(changed.value("qty"), QStringLiteral("6.0"));
            QVERIFY(changed.value("tempItemNumber") != CartFields(first.first().second).value("tempItemNumber"));
        } else {
            QCOMPARE(changed.value("qty"), QStringLiteral("12.0"));
        }

        CartZone *zone = zoneOf(openPicker(kind, order));
        QVERIFY(zone);
        QCOMPARE(zone->lineCount(), lines.size());
        QVERIFY(zone->confirmButton()->isVisible());
        // The trash is the rightmost red of a card.
        QVERIFY(pressCard(zone, 0, Theme::danger, ControlPixels::Pick::Rightmost));
        QTRY_COMPARE(zone->lineCount(), 1);
        QCOMPARE(snapshot(kind, order).size(), 1);
        QCOMPARE(CartFields(snapshot(kind, order).first().second).value("varietyNum_SID"),
                 JsonText::of(product(kind, 1), "varietyNum_SID"));
        QCOMPARE(snapshot(kind, other).size(), 1);
    }

    // "Confirm" on the page: what the server takes leaves the cart, the
    // rest stays; a failure or an unanswered upload changes nothing and
    // says nothing.
    void confirm_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("foreign");    // lines the server cannot take, of three
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("left");       // lines in the cart afterwards
        QTest::addColumn<QString>("said");   // the bar; nothing when nothing opens
        QTest::addColumn<bool>("details");   // the order's details open
        for (Kind kind : {Kind::Invoice, Kind::Purchase}) {
            const char *k = kind == Kind::Invoice ? "invoice" : "purchase";
            const QString taken = rulesOf(kind).takenText;
            QTest::addRow("%s: all taken", k) << kind << 0 << Fault() << 0 << taken << true;
            QTest::addRow("%s: some taken", k) << kind << 1 << Fault() << 1 << taken << true;
            QTest::addRow("%s: none taken", k) << kind << 3 << Fault() << 3 << taken << true;
            QTest::addRow("%s: refused", k)
                << kind << 0 << Fault{{"setKey", "status"}, {"value", "\"fail\""}} << 3 << QString() << false;
            QTest::addRow("%s: status true is no pass", k)
                << kind << 0 << Fault{{"setKey", "status"}, {"value", "true"}} << 3 << QString() << false;
            QTest::addRow("%s: reply lost after the server took them", k)
                << kind << 0 << Fault{{"reset", "1"}} << 3 << QString() << false;
            QTest::addRow("%s: ItemsSync not a list", k)
                << kind << 0 << Fault{{"setKey", "ItemsSync"}, {"value", "\"all\""}} << 3 << QString() << false;
            QTest::addRow("%s: pass without ItemsSync", k)
                << kind << 0 << Fault{{"removeKey", "ItemsSync"}} << 3 << QString() << false;
            QTest::addRow("%s: HTTP 500", k) << kind << 0 << Fault{{"status", "500"}} << 3 << QString() << false;
            QTest::addRow("%s: not JSON", k)
                << kind << 0 << Fault{{"body", "<html>oops</html>"}, {"contentType", "text/html"}} << 3 << QString()
                << false;
            QTest::addRow("%s: time-out", k) << kind << 0 << Fault{{"hang", "1"}} << 3 << QString() << false;
        }
    }
    void confirm()
    {
        QFETCH(Kind, kind);
        QFETCH(int, foreign);
        QFETCH(Fault, fault);
        QFETCH(int, left);
        QFETCH(QString, said);
        QFETCH(bool, details);
        const QString order = newOrder(kind);
        for (int i = 0; i < 3; ++i) {
            QJsonObject p = product(kind, i);
            if (i >= 3 - foreign)
                p["varietyNum_SID"] = QString::fromLatin1(foreignProduct) + QString::number(i);
            QVERIFY(add(kind, order, p));
        }
        const Snapshot before = snapshot(kind, order);
        // Another order's line that happens to carry the temporary number of
        // one of this order's lines: it was not part of the upload.
        const QString other = newOrder(kind);
        CartFields::Fields shared = before.first().second;
        for (auto &f : shared)
            if (f.first == rulesOf(kind).orderField)
                f.second = other;
        bool written = false;
        rulesOf(kind).cartBox().write({.adds = {CartFields(shared)}}, [&](bool ok) { written = ok; });
        QTRY_VERIFY(written);
        const Snapshot otherBefore = snapshot(kind, other);
        QWidget *page = openPicker(kind, order);
        CartZone *zone = zoneOf(page);
        QVERIFY(zone && zone->lineCount() == 3);
        if (!fault.isEmpty())
            QVERIFY(server().setFault(scriptOf(kind), fault));
        if (fault.contains("hang"))
            services().settings().dataTimeoutMs = 500;
        QSignalSpy confirmed(zone, &CartZone::confirmed);
        QTest::mouseClick(zone->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!confirmed.isEmpty() || showsDetails(kind, nav->current()), 15000);
        QTRY_COMPARE(snapshot(kind, order).size(), left);
        if (details) {
            QTRY_VERIFY(showsDetails(kind, nav->current()));
            // The invoice's details take Add Products' place; the purchase's go over the picker.
            QCOMPARE(nav->depth(), kind == Kind::Invoice ? 2 : 3);
            QCOMPARE(BottomBar::current(nav.get())->text(), said);
            // The picker opened again shows what stayed.
            CartZone *again = zoneOf(openPicker(kind, order));
            QVERIFY(again);
            QCOMPARE(again->lineCount(), left);
        } else {
            QCOMPARE(nav->current(), page);
            QCOMPARE(snapshot(kind, order), before);
            QCOMPARE(shownToast(), said);
        }

        QCOMPARE(snapshot(kind, other), otherBefore);

        // The upload: one JSON array of the lines in their stored order and
        // field order, after the four session fields.
        const auto sent = server().requests(scriptOf(kind));
        QCOMPARE(sent.size(), 1);
        QStringList keys;
        for (const auto &f : sent.first())
            keys << f.first;
        QCOMPARE(keys, (QStringList{"userNum", "accNum", "token", "udid", "InvItemsdata"}));
        QList<CartFields> stored;
        for (const auto &e : before)
            stored.append(CartFields(e.second));
        QCOMPARE(sent.first().last().second.toUtf8(), CartFields::arrayToJson(stored));

        // Once the server answers again one more upload takes what it can,
        // and a line it already had is not stored twice.
        server().reset();
        services().settings().dataTimeoutMs = 344000;
        std::optional<CartUpload::Result> again;
        CartUpload::confirm(rulesOf(kind), account(), order, &ctx, [&](const CartUpload::Result &r) { again = r; });
        QTRY_VERIFY_WITH_TIMEOUT(again.has_value(), 15000);
        QVERIFY(again->ok);
        QCOMPARE(snapshot(kind, order).size(), foreign);
        // Two bottles a line at 10.00 + 0.50 + 0.25.
        QCOMPARE(totalOnServer(kind, order).toDouble(), 21.5 * (3 - foreign));
    }

    // A press while an upload of the order is on its way sends nothing; a
    // zone built meanwhile (a picker builds one after each added line) keeps
    // "Confirm" shut and reads the cart again once the upload has ended.
    void confirmWhileAnUploadIsOnItsWay_data() { addKinds(); }
    void confirmWhileAnUploadIsOnItsWay()
    {
        QFETCH(Kind, kind);
        const QString order = newOrder(kind);
        QVERIFY(add(kind, order, product(kind, 0)));
        QVERIFY(add(kind, order, product(kind, 1)));
        QWidget *page = openPicker(kind, order);
        QVERIFY(page);
        QVERIFY(server().setFault(scriptOf(kind), {{"hang", "1"}}));
        QTest::mouseClick(zoneOf(page)->confirmButton(), Qt::LeftButton);
        QVERIFY(CartUpload::isUploading(rulesOf(kind), order));

        // A line added meanwhile, and the zone built again as the picker does.
        QVERIFY(add(kind, order, product(kind, 2)));
        if (auto *add = qobject_cast<AddInvoiceItems *>(page))
            add->_updateItems(QString());
        else
            qobject_cast<AddPurchaseItemsActivity *>(page)->_updateItems(QString());
        QTRY_VERIFY(zoneOf(page) && !zoneOf(page)->loader()->isLoading() && zoneOf(page)->lineCount() == 3);
        CartZone *zone = zoneOf(page);
        QVERIFY(zone->confirmButton()->isVisible());
        QVERIFY(!zone->confirmButton()->isEnabled());
        std::optional<CartUpload::Result> second;
        CartUpload::confirm(rulesOf(kind), account(), order, &ctx, [&](const CartUpload::Result &r) { second = r; });
        QVERIFY(second && second->busy);

        // The held request is answered with a failure: nothing changes, and
        // the zone reads the cart again.
        QSignalSpy reads(zone, &CartZone::linesLoaded);
        QTRY_COMPARE(server().requests(scriptOf(kind)).size(), 1);
        server().reset();
        QTRY_VERIFY_WITH_TIMEOUT(!CartUpload::isUploading(rulesOf(kind), order), 15000);
        QTRY_VERIFY(!reads.isEmpty());
        QTRY_VERIFY(zone->confirmButton()->isEnabled());
        QCOMPARE(snapshot(kind, order).size(), 3);
        // Well after the first press: not the second click of a double-click.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1);
        QTest::qWait(5);
        QTest::mouseClick(zone->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(snapshot(kind, order).size(), 0, 15000);
        QCOMPARE(server().requests(scriptOf(kind)).size(), 1);
    }

    // The second click of a double-click never acts, even when the server
    // has answered the first before it comes; a later click does.
    void doubleClickOnConfirm_data() { addKinds(); }
    void doubleClickOnConfirm()
    {
        QFETCH(Kind, kind);
        const QString order = newOrder(kind);
        QVERIFY(add(kind, order, product(kind, 0)));
        CartZone *zone = zoneOf(openPicker(kind, order));
        QVERIFY(zone);
        QVERIFY(server().setFault(scriptOf(kind), {{"setKey", "status"}, {"value", "\"fail\""}}));
        // However long the machine takes, the second click stays within the interval.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(600000);
        QSignalSpy confirmed(zone, &CartZone::confirmed);
        QTest::mouseClick(zone->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(confirmed.size(), 1, 15000);
        QTRY_VERIFY(zone->confirmButton()->isEnabled());
        QTest::mouseClick(zone->confirmButton(), Qt::LeftButton);
        QVERIFY(!CartUpload::isUploading(rulesOf(kind), order));
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(server().requests(scriptOf(kind)).size(), 1);

        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1);
        QTest::qWait(5);
        QTest::mouseClick(zone->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(confirmed.size(), 2, 15000);
        QCOMPARE(server().requests(scriptOf(kind)).size(), 2);
    }

    // The lines are read back from the box's file, same keys, same texts in
    // the same order, and an upload then takes them.
    void linesSurviveAReopen_data() { addKinds(); }
    void linesSurviveAReopen()
    {
        QFETCH(Kind, kind);
        const QString order = newOrder(kind);
        QVERIFY(add(kind, order, product(kind, 0)));
        QVERIFY(add(kind, order, product(kind, 1)));
        const Snapshot before = snapshot(kind, order);
        bool closed = false;
        vessa::Vessa().box(rulesOf(kind).box.toStdString()).close().onSettled([&] { closed = true; });
        QTRY_VERIFY(closed);
        QVERIFY(snapshot(kind, order).isEmpty());
        CartZone *zone = zoneOf(openPicker(kind, order));
        QVERIFY(zone);
        QCOMPARE(zone->lineCount(), 2);
        QCOMPARE(snapshot(kind, order), before);
        std::optional<CartUpload::Result> r;
        CartUpload::confirm(rulesOf(kind), account(), order, &ctx, [&](const CartUpload::Result &got) { r = got; });
        QTRY_VERIFY_WITH_TIMEOUT(r.has_value(), 15000);
        QCOMPARE(r->taken, 2);
    }

    // A name of any length stays inside its card: the window keeps its
    // size, the card a few lines high, and its trash works where drawn.
    void longTextsStayInTheirCard_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        const QString word(10000, QLatin1Char('W'));
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << QStringLiteral("Line %1 of a long name").arg(i);
        const QString many = lines.join(QLatin1Char('\n'));
        for (Kind kind : {Kind::Invoice, Kind::Purchase}) {
            const char *k = kind == Kind::Invoice ? "invoice" : "purchase";
            QTest::addRow("%s: a 10,000-character word", k) << kind << word;
            QTest::addRow("%s: 300 lines", k) << kind << many;
            QTest::addRow("%s: 3,000,000 characters", k) << kind << QString(3000000, QLatin1Char('x'));
        }
    }
    void longTextsStayInTheirCard()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        const QString order = newOrder(kind);
        // A quantity beyond any card too, where no stock check stands in the way.
        const QJsonObject p = withName(product(kind, 0), name);
        const bool counted = kind == Kind::Invoice && JsonText::of(p, "manageStock") == "1";
        QVERIFY(add(kind, order, p, counted ? "99.0" : "123456789012.0"));
        QVERIFY(add(kind, order, product(kind, 1)));
        const QSize size = nav->size();
        CartZone *zone = zoneOf(openPicker(kind, order));
        QVERIFY(zone && zone->lineCount() == 2);
        QApplication::processEvents();
        QCOMPARE(nav->size(), size);
        CartLineList *cards = zone->cards();
        const QRect card = cards->visualRect(cards->model()->index(0, 0));
        QVERIFY2(card.height() < 200, qPrintable(QString::number(card.height())));
        QVERIFY(card.right() < cards->viewport()->width());
        QVERIFY(cards->viewport()->width() < nav->width() / 2);
        QVERIFY(pressCard(zone, 0, Theme::danger, ControlPixels::Pick::Rightmost));
        QTRY_COMPARE(zone->lineCount(), 1);
        QCOMPARE(nav->size(), size);
    }
};

QTEST_MAIN(TestCartTable)
#include "tst_CartTable.moc"
