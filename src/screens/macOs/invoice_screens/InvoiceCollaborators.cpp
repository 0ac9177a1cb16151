#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"

#include "DebugLog.h"

namespace InvoiceCollaborators {
namespace {
struct Table
{
    ChatSender chat;
    QtyView qty;
    VarietiesReader varieties;
    PickSheetPrinter printer;
    AddProductsScreen addProducts;
};

Table defaults()
{
    Table t;
    t.chat = [](const QString &, const QString &) { DebugLog::write(QStringLiteral("Chat sender not available")); };
    t.qty = [](const QString &, const QString &) -> std::optional<QString> { return std::nullopt; };
    t.varieties = [](const QObject *, std::function<void(const QJsonArray &)> done) { done({}); };
    t.printer = [](QWidget *, const PickSheetContent &, const QString &) {
        DebugLog::write(QStringLiteral("Print service not available"));
    };
    t.addProducts = [](const AccountContext &, const QString &) -> QWidget * { return nullptr; };
    return t;
}

Table &table()
{
    static Table t = defaults();
    return t;
}
} // namespace

ChatSender &chatSender() { return table().chat; }
QtyView &qtyView() { return table().qty; }
VarietiesReader &varietiesReader() { return table().varieties; }
PickSheetPrinter &pickSheetPrinter() { return table().printer; }
AddProductsScreen &addProductsScreen() { return table().addProducts; }
void restoreDefaults() { table() = defaults(); }

QString qtyText(const QString &bottles, const QString &perCase)
{
    if (const auto text = qtyView()(bottles, perCase))
        return *text;
    return bottles;
}
}
