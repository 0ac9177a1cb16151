/*
 * Holds the four replaceable collaborators of the invoice screens in one function-local static
 * table, built from defaults on first use. These are the chat sender, quantity formatter,
 * varieties reader and pick-sheet printer. Each accessor returns a reference, so a caller can swap
 * a function in place, and every later call through that accessor uses the new one.
 * restoreDefaults puts all four back at once.
 */
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"

#include "DebugLog.h"
#include "JsonText.h"
#include "PrintService.h"
#include "functions/BoxAccess.h"
#include "functions/ConversionFunctions.h"
#include "functions/QtyConversionError.h"
#include "functions/teleBot.h"
#include "printing/InvoicePdf.h"
#include "box_json.h"

#include <QSet>

namespace InvoiceCollaborators {
namespace {
struct Table
{
    ChatSender chat;
    QtyView qty;
    VarietiesReader varieties;
    PickSheetPrinter printer;
};

Table defaults()
{
    Table t;
    t.chat = [](const QString &chatId, const QString &text) { teleBot().sendOtpToTelegram(chatId, text); };
    // A conversion error turns into nullopt; qtyText then shows the bottles as given.
    t.qty = [](const QString &bottles, const QString &perCase) -> std::optional<QString> {
        try {
            return ConversionFunctions::QtyViewFromBottles(bottles, perCase);
        } catch (const QtyConversionError &) {
            return std::nullopt;
        }
    };
    t.varieties = [](const QObject *context, const QStringList &wanted, std::function<void(const QJsonArray &)> done) {
        const QString box = QStringLiteral("DovrelantBox");
        BoxAccess::open(
            box, context,
            [box, wanted = QSet<QString>(wanted.cbegin(), wanted.cend()), done] {
                QJsonArray found;
                const auto all = BoxAccess::value(box, QStringLiteral("varieties"));
                if (all && all->isList())
                    for (const vessa::BoxValue &v : all->asList())
                        if (v.isMap() && wanted.contains(JsonText::of(BoxAccess::member(v, "varietyNum_SID"))))
                            found.append(vessax::toJson(v));
                done(found);
            },
            [done](const QString &error) {
                DebugLog::error(QStringLiteral(" main box: ") + error);
                done({});
            });
    };
    t.printer = [](QWidget *parent, const InvoiceData &sheet, const QString &jobName, std::function<void()> closed) {
        // The first function builds the PDF and ignores the page size; the second prints onto a
        // printer. Both work from their own copy of the sheet.
        PrintService::print(
            parent, [sheet](const QPageSize &) { return InvoicePdf(sheet).build(); },
            [sheet](QPrinter &printer) { return InvoicePdf(sheet).print(printer); }, jobName,
            [closed](bool) {
                // closed may be empty, and it is called whatever result the print reports.
                if (closed)
                    closed();
            });
    };
    return t;
}

Table &table()
{
    // Built on the first call to any accessor.
    static Table t = defaults();
    return t;
}
} // namespace

ChatSender &chatSender() { return table().chat; }
QtyView &qtyView() { return table().qty; }
VarietiesReader &varietiesReader() { return table().varieties; }
PickSheetPrinter &pickSheetPrinter() { return table().printer; }
void restoreDefaults() { table() = defaults(); }

QString qtyText(const QString &bottles, const QString &perCase)
{
    if (const auto text = qtyView()(bottles, perCase))
        return *text;
    // When the formatter gives no text, the bottles string is returned unchanged.
    return bottles;
}
}
