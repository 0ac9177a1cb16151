/*
 * Turns one invoice-details reply into what the details screen shows: the header texts, the
 * driver's name, whether every line is picked up, the money figures, the table rows with two
 * totals rows, and which actions the page offers. `startLoad` clears the rows and sums, and
 * `apply` then reads the reply; a 200 reply fills everything from the lines, while a 404 reply
 * keeps the header and zeroes the figures. Any field that does not parse throws `BadReply` inside
 * `apply`, which catches it and writes it to the debug log. `switchesFor` maps status and lines to
 * switches, and `offers` narrows them by the account level.
 */
#include "screens/macOs/invoice_screens/InvoiceDetailsState.h"

#include "DebugLog.h"
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"
#include "JsonText.h"
#include "MoneyText.h"
#include "NumberText.h"

#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Raised only inside this file and caught in `apply`, so a malformed reply ends the load early
// instead of leaving the function.
struct BadReply : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A field whose text does not parse as a finite number throws, so a later sum never takes a NaN or
// an infinity.
double number(const QJsonObject &o, const QString &key)
{
    const auto v = NumberText::parseFinite(JsonText::of(o, key));
    if (!v)
        throw BadReply(("not a number: " + key).toStdString());
    return *v;
}

// The first element of `invData` is the invoice header; a value that is not an array, an empty
// array or a first element that is not an object all throw.
QJsonObject firstRow(const QJsonValue &value)
{
    const QJsonArray rows = value.toArray();
    if (!value.isArray() || rows.isEmpty() || !rows.first().isObject())
        throw BadReply("invData has no rows");
    return rows.first().toObject();
}
} // namespace

// With lines, status "1" allows adding and confirming, "2" sending to the warehouse, "6" the pick
// sheet, and "8" or "9" payment and close. Without lines, "1" allows only adding, "2" the
// warehouse note and pick sheet, and only "9" payment and close. Any other status turns every
// switch off.
InvoiceDetailsState::Switches InvoiceDetailsState::switchesFor(const QString &status, bool hasLines)
{
    Switches s;
    if (hasLines) {
        s.addProducts = s.confirm = status == QLatin1String("1");
        s.sendToWarehouse = status == QLatin1String("2");
        s.pickSheet = status == QLatin1String("6");
        s.paymentAndClose = status == QLatin1String("8") || status == QLatin1String("9");
    } else {
        s.addProducts = status == QLatin1String("1");
        s.warehouseNote = s.pickSheet = status == QLatin1String("2");
        s.paymentAndClose = status == QLatin1String("9");
    }
    return s;
}

// Starts from the switches and filters by level. For example, status "6" with lines sets
// `pickSheet`, but it is offered only when the level is "1", "4" or "5". The driver section needs
// status "7" and every line picked up. Images and the full invoice show for every status except
// "1".
InvoiceDetailsState::Offers InvoiceDetailsState::offers(const QString &level) const
{
    auto levelIn = [&](std::initializer_list<const char *> codes) {
        for (const char *c : codes)
            if (level == QLatin1String(c))
                return true;
        return false;
    };
    Offers o;
    o.addProducts = switches.addProducts;
    o.confirm = switches.confirm;
    o.sendToWarehouse = switches.sendToWarehouse;
    o.warehouseNote = switches.warehouseNote;
    o.pickSheet = switches.pickSheet && levelIn({"1", "4", "5"});
    o.payment = o.closeOrder = switches.paymentAndClose && levelIn({"1", "2", "4"});
    o.driverSection = status == QLatin1String("7") && hasAllReady;
    o.imagesAndFullInvoice = status != QLatin1String("1");
    return o;
}

// The header texts, lines and switches are left as they are; only `rows` and the four sums start
// again.
void InvoiceDetailsState::startLoad()
{
    rows.clear();
    cityTax = countyTax = stateTax = grandTotal = 0;
}

void InvoiceDetailsState::takeHeader(const QJsonObject &head)
{
    // Only these two fields are checked as texts, because `status` drives the switches; the other
    // header fields are read as they come.
    if (!JsonText::isText(head, QStringLiteral("invSystemStatus")) || !JsonText::isText(head, QStringLiteral("InvoiceDate")))
        throw BadReply("invSystemStatus or InvoiceDate is not a text");
    status = JsonText::of(head, QStringLiteral("invSystemStatus"));
    salesRep = JsonText::of(head, QStringLiteral("salerep"));
    orderDate = JsonText::of(head, QStringLiteral("odate"));
    invoiceNum = JsonText::of(head, QStringLiteral("invoiceNum"));
    custName = JsonText::of(head, QStringLiteral("custName"));
    contactNumber = JsonText::of(head, QStringLiteral("contactNumber"));
    custImg = JsonText::of(head, QStringLiteral("custImg"));
}

void InvoiceDetailsState::apply(const ApiReply &reply)
{
    try {
        // A failed request throws with its own description, so it lands in the same debug-log path
        // as a malformed body.
        if (!reply.succeeded())
            throw BadReply(reply.describeFailure().toStdString());
        const QJsonValue response = reply.json.value(QStringLiteral("response"));
        // `toInt(-1)` turns a missing or non-numeric `response` into -1, and a code other than 200
        // or 404 leaves the state unchanged.
        if (response.toInt(-1) == 200) {
            drivers = reply.json.value(QStringLiteral("drivers")).toArray();
            invData = reply.json.value(QStringLiteral("invData")).toArray();
            lines = reply.json.value(QStringLiteral("accData")).toArray();
            const QJsonObject head = firstRow(reply.json.value(QStringLiteral("invData")));
            driverId = JsonText::of(head, QStringLiteral("driver_ID"));
            // Driver id "0" means none is assigned; any other id is looked up in `drivers` by
            // `driver_ID`.
            if (driverId != QLatin1String("0")) {
                // A driver the list does not name (left, or disabled) shows by id.
                driverName = QStringLiteral("Driver #") + driverId;
                for (const QJsonValue &d : std::as_const(drivers))
                    if (JsonText::of(d.toObject(), QStringLiteral("driver_ID")) == driverId) {
                        driverName = JsonText::of(d.toObject(), QStringLiteral("driverName"));
                        break;
                    }
            } else {
                driverName = QStringLiteral("No Driver Assigned");
            }
            // Starts true, so a reply with no lines counts as all picked up; a single line whose
            // `pickUp` is not "1" makes it false.
            hasAllReady = true;
            for (const QJsonValue &l : std::as_const(lines))
                hasAllReady = hasAllReady && JsonText::of(l.toObject(), QStringLiteral("pickUp")) == QLatin1String("1");
            takeHeader(head);
            total = JsonText::of(head, QStringLiteral("totalBal"));
            paid = JsonText::of(head, QStringLiteral("totalRec"));
            // For example, `totalBal` 120.5 and `totalRec` 20 give 100.5, formatted to two
            // decimals. Either field failing to parse throws before the switches and rows are
            // built.
            balance = MoneyText::twoDecimals(number(head, QStringLiteral("totalBal")) - number(head, QStringLiteral("totalRec")));
            switches = switchesFor(status, true);
            buildRows();
        } else if (response.toInt(-1) == 404) {
            invData = reply.json.value(QStringLiteral("invData")).toArray();
            lines = {};
            hasAllReady = false;
            takeHeader(firstRow(reply.json.value(QStringLiteral("invData"))));
            // The 404 branch is the invoice with no lines yet: the header still comes from
            // `invData`, and the figures are the fixed text "0.0".
            total = paid = balance = QStringLiteral("0.0");
            switches = switchesFor(status, false);
        }
    } catch (const std::exception &e) {
        DebugLog::error(QStringLiteral(" invoice details load: ") + QString::fromUtf8(e.what()));
    }
}

void InvoiceDetailsState::buildRows()
{
    QList<Row> built;
    double sums[4] = {0, 0, 0, 0};
    for (const QJsonValue &v : std::as_const(lines)) {
        const QJsonObject line = v.toObject();
        // Each tax field is read per unit and multiplied by the quantity. For example, `orderQty`
        // 3 and `tax1` 0.5 give 1.5.
        const double q = number(line, QStringLiteral("orderQty"));
        const double t1 = number(line, QStringLiteral("tax1")) * q, t2 = number(line, QStringLiteral("tax2")) * q,
                     t3 = number(line, QStringLiteral("tax3")) * q;
        Row r;
        r.line = line;
        r.product = JsonText::of(line, QStringLiteral("product"));
        // The quantity text comes from the swappable quantity rule, with the bottle count itself
        // as the fallback.
        r.qty = InvoiceCollaborators::qtyText(JsonText::of(line, QStringLiteral("orderQty")),
                                              JsonText::of(line, QStringLiteral("caseqty")));
        r.price = MoneyText::twoDecimals(number(line, QStringLiteral("priceCase"))) + QStringLiteral(" / ")
                  + MoneyText::twoDecimals(number(line, QStringLiteral("price")));
        r.taxes = MoneyText::twoDecimals(t1 + t2 + t3);
        r.total = MoneyText::twoDecimals(number(line, QStringLiteral("gtotal")));
        sums[0] += t1;
        sums[1] += t2;
        sums[2] += t3;
        // The grand total sums each line's `grandtotal`, while the row's own total shows `gtotal`.
        sums[3] += number(line, QStringLiteral("grandtotal"));
        built.append(r);
    }
    Row tax;
    tax.isTotals = true;
    tax.product = QStringLiteral("Total Tax");
    tax.taxes = MoneyText::twoDecimals(sums[0] + sums[1] + sums[2]);
    Row grand;
    grand.isTotals = true;
    grand.product = QStringLiteral("Grand Total");
    grand.total = MoneyText::twoDecimals(sums[3]);
    // The two totals rows always come last, after every line. The tax row carries only `taxes` and
    // the grand row only `total`, which the table relies on to pick the figure.
    built << tax << grand;
    // Rows and sums land together, so a line that does not parse leaves no
    // half-filled table behind.
    rows = built;
    cityTax = sums[0];
    countyTax = sums[1];
    stateTax = sums[2];
    grandTotal = sums[3];
}
