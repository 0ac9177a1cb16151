/*
 * Turns one reply of the purchase-items request into what the details page shows: the header's
 * number, status and totals, the balance, the action flags, one seven-cell row per order line and
 * four footer rows of summed taxes and grand total. Any part that does not read as expected throws
 * BrokenReply through broken(). apply catches it and logs it, so a broken reply stops partway with
 * the rows and sums read so far and without the footer. The screen works on a copy made by
 * startLoad, so apply starts from empty rows and zero sums.
 */
#include "PurchaseDetailsState.h"

#include "DebugLog.h"
#include "JsonText.h"
#include "PurchaseOrderRecord.h"
#include "functions/ConversionFunctions.h"
#include "functions/QtyConversionError.h"

#include <QJsonArray>
#include <stdexcept>

namespace {
// Thrown only inside this file to break off a read; apply's catch of std::exception takes it, so
// no caller of apply sees it.
struct BrokenReply : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Never returns, so a function such as figure can end with it in place of a return value.
[[noreturn]] void broken(const QString &why)
{
    throw BrokenReply(why.toStdString());
}

// Parses the text as a Decimal or breaks off with a message naming the field and quoting the text,
// e.g. for what "totalBal": totalBal is not a decimal number: "…".
Decimal decimalText(const QString &text, const QString &what)
{
    const auto d = Decimal::parse(text);
    if (!d)
        broken(what + QStringLiteral(" is not a decimal number: \"") + text + u'"');
    return *d;
}

// A figure the server works out: a JSON number or a text holding a decimal.
Decimal figure(const QJsonObject &line, const QString &key)
{
    const QJsonValue v = line.value(key);
    // A double that Decimal::fromDouble refuses, a null, a missing key or any other JSON type
    // falls through to broken.
    if (v.isDouble()) {
        if (const auto d = Decimal::fromDouble(v.toDouble()))
            return *d;
    } else if (v.isString()) {
        return decimalText(v.toString(), key);
    }
    broken(key + QStringLiteral(" is not a number"));
}

// Only a JSON string passes; a number stored under the key breaks off.
QString stringOf(const QJsonObject &line, const QString &key)
{
    if (!line.value(key).isString())
        broken(key + QStringLiteral(" is not a text"));
    return line.value(key).toString();
}
} // namespace

// Maps the header status to actions: "1" gives open only, "2" gives receiving, payment and close,
// "3" gives payment and close. Any other code, empty included, leaves every flag false.
PurchaseDetailsState::Flags PurchaseDetailsState::flagsFor(const QString &status)
{
    Flags f;
    if (status == QLatin1String("1")) {
        f.open = true;
    } else if (status == QLatin1String("2")) {
        f.receiving = f.payment = f.close = true;
    } else if (status == QLatin1String("3")) {
        // Waiting for payment: it is paid and closed here, as the status says.
        f.payment = f.close = true;
    }
    return f;
}

// Adding items and sending to the warehouse follow the open flag alone, and payment and close
// follow their own flags. Only receiving also depends on the account level: levels "1", "4" and
// "5". For example, status "2" with level "2" offers payment and close but no receiving.
PurchaseDetailsState::Offers PurchaseDetailsState::offers(const QString &level) const
{
    Offers o;
    o.addItems = o.sendToWarehouse = flags.open;
    // Receiving is the warehouse's work.
    o.receiving = flags.receiving
                  && (level == QLatin1String("1") || level == QLatin1String("4") || level == QLatin1String("5"));
    o.payment = flags.payment;
    o.close = flags.close;
    return o;
}

// Only the header texts, balance and flags are copied; rows, the four sums and hasFooter keep
// their defaults, so the new load's lines are added to nothing.
PurchaseDetailsState PurchaseDetailsState::startLoad() const
{
    PurchaseDetailsState next;
    next.status = status;
    next.poNum = poNum;
    next.totalBal = totalBal;
    next.totalRec = totalRec;
    next.balance = balance;
    next.flags = flags;
    return next;
}

void PurchaseDetailsState::apply(const ApiReply &reply)
{
    try {
        // A failed reply returns before the header is read, so the header, balance and flags of
        // the startLoad copy stay as they were.
        if (!reply.succeeded()) {
            DebugLog::error(QStringLiteral(" ") + reply.describeFailure());
            return;
        }
        const QJsonArray header = reply.json.value(QStringLiteral("pData")).toArray();
        // The header is the first element of pData; an empty list or a first element that is not
        // an object ends the read before any field changes.
        if (header.isEmpty() || !header.first().isObject())
            broken(QStringLiteral("pData has no header"));
        const QJsonObject head = header.first().toObject();
        poNum = JsonText::of(head, PurchaseOrderRecord::poNum);
        status = JsonText::of(head, PurchaseOrderRecord::status);
        totalBal = JsonText::of(head, PurchaseOrderRecord::totalBal);
        totalRec = JsonText::of(head, PurchaseOrderRecord::totalRec);
        // Balance is totalBal minus totalRec, formatted by money(); e.g. "100" and "40" give 60 in
        // that format. A total that is not a decimal breaks off after the four header texts were
        // already taken.
        balance = (decimalText(totalBal, QStringLiteral("totalBal")) - decimalText(totalRec, QStringLiteral("totalRec")))
                      .money();
        // Set after the balance, so a break-off on the balance leaves the flags of the copied
        // state.
        flags = flagsFor(status);
        readLines(reply.json.value(QStringLiteral("accData")));
        // The sums are taken after readLines, so they cover only lines that read whole. Each
        // footer row puts its label in the sixth cell and its figure in the seventh, under the
        // tax3 and total columns.
        const QString sums[] = {tax1.text(), tax2.text(), tax3.text(), grandTotal.text()};
        const char *const labels[] = {"Total Tax 1", "Total Tax 2", "Total Tax 3", "Grand Total"};
        for (int i = 0; i < 4; ++i)
            rows.append({QString(), QString(), QString(), QString(), QString(), QLatin1String(labels[i]), sums[i]});
        // Reached only when every line read; any break-off leaves it false.
        hasFooter = true;
    } catch (const std::exception &e) {
        DebugLog::error(QStringLiteral(" purchase details load: ") + QString::fromUtf8(e.what()));
    }
}

// Each element of accData becomes one row and adds its four figures to the sums. An element that
// is not an object reads as an empty object and so breaks off at its first figure.
void PurchaseDetailsState::readLines(const QJsonValue &lines)
{
    if (!lines.isArray())
        broken(QStringLiteral("accData is not a list"));
    for (const QJsonValue &v : lines.toArray()) {
        const QJsonObject line = v.toObject();
        // A line is read whole before it counts: one that cannot be shown
        // adds neither a row nor its amounts.
        const Decimal t1 = figure(line, QStringLiteral("t1")), t2 = figure(line, QStringLiteral("t2")),
                      t3 = figure(line, QStringLiteral("t3")), total = figure(line, QStringLiteral("grandtotal"));
        QString qty;
        try {
            // The quantity text is built from orderQty and caseqty by QtyViewFromBottles. Its
            // conversion error becomes a break-off carrying the error's message, so apply catches
            // it like the rest.
            qty = ConversionFunctions::QtyViewFromBottles(stringOf(line, QStringLiteral("orderQty")),
                                                          stringOf(line, QStringLiteral("caseqty")));
        } catch (const QtyConversionError &e) {
            broken(e.message());
        }
        // Sums change only after all four figures and the quantity read, which keeps the sums
        // equal to the rows added.
        tax1 += t1;
        tax2 += t2;
        tax3 += t3;
        grandTotal += total;
        // The cells are taken from the JSON values through JsonText::of, not from the Decimals
        // added to the sums.
        const auto text = [&line](const char *key) { return JsonText::of(line, QLatin1String(key)); };
        rows.append({text("name") + u' ' + text("variety"), qty, text("price"), text("tax1"), text("tax2"),
                     text("tax3"), text("grandtotal")});
    }
}
