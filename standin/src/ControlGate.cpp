/*
 * Decides whether a request may reach the control routes by checking its Host, then its Origin,
 * then the secret header, and returns the first refusal as text. It also makes the secret and vets
 * one given from outside.
 */
#include "ControlGate.h"

#include "RandomHex.h"

namespace {

// Every header of that name (lower case), in order.
QList<QByteArray> valuesOf(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    QList<QByteArray> out;
    for (const auto &[key, value] : headers)
        if (key.trimmed().toLower() == name)
            out << value.trimmed();
    return out;
}

// Takes as long whatever prefix matches, so the answer's timing tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString ControlGate::refusal(const QList<QPair<QByteArray, QByteArray>> &headers, quint16 port,
                             const QByteArray &secret)
{
    const QList<QByteArray> host = valuesOf(headers, "host");
    const QByteArray own = "127.0.0.1:" + QByteArray::number(port);
    if (host.size() != 1 || (host[0].toLower() != own && !(port == 80 && host[0] == "127.0.0.1")))
        return QStringLiteral("control routes answer only for the Host %1").arg(QString::fromLatin1(own));
    if (!valuesOf(headers, "origin").isEmpty())
        return QStringLiteral("control routes do not answer web pages");
    // valuesOf compares against lower-cased keys, so the name passed to it must be lower case too.
    const QList<QByteArray> given = valuesOf(headers, QByteArray(secretHeader).toLower());
    if (given.size() != 1 || secret.isEmpty() || !sameBytes(given[0], secret))
        return QStringLiteral("control routes need the header %1 with the control secret")
            .arg(QLatin1String(secretHeader));
    return {};
}

QByteArray ControlGate::makeSecret()
{
    return RandomHex::make();
}

bool ControlGate::isUsableSecret(const QByteArray &secret)
{
    if (secret.isEmpty())
        return false;
    // Bytes from 0x80 up fail one test or the other, whether char is signed or not.
    for (const char c : secret)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}
