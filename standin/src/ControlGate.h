#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Who may use the test-control routes: a program of this machine's user that
// was told the secret. A web page cannot: a request it makes to another site
// carries an Origin, a page under a rebound name carries that name as its
// Host, and it cannot send the secret's header without a preflight, which
// this server never grants.
namespace ControlGate {
inline constexpr char secretHeader[] = "X-Control-Secret";
// Where a secret can be given instead of made at start (never on the command
// line, which other users of the machine can read).
inline constexpr char secretVariable[] = "DOVRELANT_CONTROL_SECRET";

// Why a control request with these headers is refused; empty when it may go on.
QString refusal(const QList<QPair<QByteArray, QByteArray>> &headers, quint16 port, const QByteArray &secret);

// 32 random bytes from the system's generator, as hex.
QByteArray makeSecret();
// A secret that can travel in a header: printable ASCII without spaces.
bool isUsableSecret(const QByteArray &secret);
}
