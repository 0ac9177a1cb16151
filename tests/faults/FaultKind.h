#pragma once

#include <QString>

// The ways a request can go wrong that every loader and action of the client
// is run against: what a broken or hostile server or network does.
enum class FaultKind
{
    Http500,     // the server failed: HTTP 500
    StatusFalse, // the server refused: `status` false
    NotJson,     // an HTML error page instead of JSON
    WrongType,   // a key of the reply of the wrong JSON type
    Timeout,     // no answer at all
    Reset,       // the server did the work, the connection was reset before the answer
    Redirect,    // a 307 to another host
    InvalidUtf8, // the real reply with one invalid UTF-8 byte in a text
    Oversize,    // the real reply padded past the client's reply limit
};

namespace FaultKinds {
inline constexpr FaultKind all[] = {FaultKind::Http500,  FaultKind::StatusFalse, FaultKind::NotJson,
                                    FaultKind::WrongType, FaultKind::Timeout,    FaultKind::Reset,
                                    FaultKind::Redirect, FaultKind::InvalidUtf8, FaultKind::Oversize};

inline QString name(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Http500: return QStringLiteral("HTTP 500");
    case FaultKind::StatusFalse: return QStringLiteral("status false");
    case FaultKind::NotJson: return QStringLiteral("not JSON");
    case FaultKind::WrongType: return QStringLiteral("wrong type");
    case FaultKind::Timeout: return QStringLiteral("time-out");
    case FaultKind::Reset: return QStringLiteral("reset");
    case FaultKind::Redirect: return QStringLiteral("redirect");
    case FaultKind::InvalidUtf8: return QStringLiteral("invalid UTF-8");
    case FaultKind::Oversize: return QStringLiteral("oversize");
    }
    return {};
}

// Every kind but a bad byte is a failed request; a bad byte is replaced
// when the reply is decoded (the Parts decode by charset first), so the
// request succeeds with one odd character.
inline bool fails(FaultKind kind)
{
    return kind != FaultKind::InvalidUtf8;
}
} // namespace FaultKinds
