#include "InvoiceCartBox.h"

#include "functions/CartBox.h"

const QString InvoiceCartBox::name = QStringLiteral("myLocalInvoiceItems");

namespace {
CartBox box()
{
    return CartBox(InvoiceCartBox::name);
}
} // namespace

void InvoiceCartBox::open(const QObject *context, std::function<void(bool)> done)
{
    box().open(context, std::move(done));
}

QList<InvoiceCartRules::Entry> InvoiceCartBox::entries()
{
    QList<InvoiceCartRules::Entry> out;
    for (const auto &e : box().entries())
        out.append({e.key, InvoiceCartLine(e.line.fields())});
    return out;
}

void InvoiceCartBox::add(const InvoiceCartLine &line)
{
    box().add(line);
}

void InvoiceCartBox::put(InvoiceCartRules::Key key, const InvoiceCartLine &line)
{
    box().put(key, line);
}

void InvoiceCartBox::remove(InvoiceCartRules::Key key)
{
    box().remove(key);
}
