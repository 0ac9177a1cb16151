#pragma once

#include "AccountContext.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

// What the catalogue screens take from the shell: the lists of the main box
// and the two refreshes after a write.
namespace CatalogueData {
using Records = QList<QJsonObject>;
// A key whose value is not a list (nothing downloaded yet) maps to nullopt.
using Lists = QHash<QString, std::optional<Records>>;
using ListsCallback = std::function<void(const Lists &)>;
using Done = std::function<void()>;

inline const QString mainBox = QStringLiteral("DovrelantBox");

// Answers once the box is open, only while `context` lives; a box that
// cannot be opened answers with every key absent.
void readMainBox(const QStringList &keys, const QObject *context, ListsCallback callback);
// Both always end with `done` (their callers cannot tell success from failure).
void fullDownload(const AccountContext &ctx, const QObject *context, Done done);
void productRefresh(const AccountContext &ctx, const QObject *context, Done done);
}
