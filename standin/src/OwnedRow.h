#pragma once

#include <QString>
#include <optional>

class ScriptContext;

// An id a client sends, checked to name a row of the caller's account: an
// id of another account is refused like one that does not exist. Table and
// column names are the scripts' own, never the client's.
namespace OwnedRow {
bool exists(const ScriptContext &ctx, const char *table, const char *idColumn, qint64 id, qint64 accNum);
// The id in form field `field` when it is made of digits and names such a row.
std::optional<qint64> id(const ScriptContext &ctx, const QString &field, const char *table, const char *idColumn,
                         qint64 accNum);
}
