#include "InvoiceCartBox.h"

#include "DebugLog.h"
#include "NumberText.h"
#include "StandardFolders.h"

#include <QPointer>
#include <vessa.h>

const QString InvoiceCartBox::name = QStringLiteral("myLocalInvoiceItems");

namespace {
std::string boxName()
{
    return InvoiceCartBox::name.toStdString();
}

QString errorText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

QString textOf(const vessa::BoxValue &v)
{
    if (v.isText())
        return QString::fromStdString(v.textString());
    if (v.isNull())
        return QStringLiteral("null");
    if (v.isBool())
        return v.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNumber())
        return NumberText::shortest(v.asNumber());
    return QString();
}

InvoiceCartLine fromBox(const vessa::BoxValue &value)
{
    InvoiceCartLine::Fields fields;
    if (!value.isMap())
        return InvoiceCartLine(fields);
    for (const auto &[k, v] : value.asMap())
        fields.append({textOf(k), textOf(v)});
    return InvoiceCartLine(fields);
}

template <class P>
void logFailure(const P &pending, const QString &what)
{
    pending.onError([what](std::exception_ptr e) { DebugLog::error(QStringLiteral(" ") + what + QStringLiteral(": ") + errorText(e)); });
}

// The store's home is the documents folder; it is set once, at the first use
// if start-up has not set it.
void ensureHome()
{
    auto &store = vessa::Vessa();
    if (!store.homePath())
        store.init(StandardFolders::documents().toStdString());
}
} // namespace

void InvoiceCartBox::open(const QObject *context, std::function<void(bool)> done)
{
    QPointer<const QObject> guard(context);
    try {
        ensureHome();
        vessa::Vessa()
            .openBox(boxName())
            .then([guard, done](vessa::BoxImpl *) {
                if (guard && done)
                    done(true);
            })
            .onError([guard, done](std::exception_ptr e) {
                DebugLog::error(QStringLiteral(" opening the invoice cart: ") + errorText(e));
                if (guard && done)
                    done(false);
            });
    } catch (const std::exception &e) {
        DebugLog::error(QStringLiteral(" opening the invoice cart: ") + QString::fromUtf8(e.what()));
        if (guard && done)
            done(false);
    }
}

QList<InvoiceCartRules::Entry> InvoiceCartBox::entries()
{
    QList<InvoiceCartRules::Entry> out;
    if (!vessa::Vessa().isBoxOpen(boxName()))
        return out;
    for (const auto &[key, value] : vessa::Vessa().box(boxName()).toMap()) {
        if (!key.isInt())
            continue;
        out.append({key.asInt(), fromBox(value)});
    }
    return out;
}

void InvoiceCartBox::add(const InvoiceCartLine &line)
{
    logFailure(vessa::Vessa().box(boxName()).add(line.toBox()), QStringLiteral("writing a cart line"));
}

void InvoiceCartBox::put(InvoiceCartRules::Key key, const InvoiceCartLine &line)
{
    logFailure(vessa::Vessa().box(boxName()).put(vessa::BoxKey(key), line.toBox()), QStringLiteral("writing a cart line"));
}

void InvoiceCartBox::remove(InvoiceCartRules::Key key)
{
    logFailure(vessa::Vessa().box(boxName()).delete_(vessa::BoxKey(key)), QStringLiteral("deleting a cart line"));
}
