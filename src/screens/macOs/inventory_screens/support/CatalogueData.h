#pragma once

#include "AccountContext.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

// What the catalogue screens need from the rest of the client: the lists of the
// main box, the full download and the product refresh, and the quantity rule.
// Tests may replace the box reader and the two refreshes.
namespace CatalogueData {
using Records = QList<QJsonObject>;
// A key whose value is not a list (nothing downloaded yet) maps to nullopt.
using Lists = QHash<QString, std::optional<Records>>;
using ListsCallback = std::function<void(const Lists &)>;
using Done = std::function<void()>;

// Always answers later, never inside the call, and only while `context` lives.
void readMainBox(const QStringList &keys, const QObject *context, ListsCallback callback);
// Both always end with `done` (their callers cannot tell success from failure).
void fullDownload(const AccountContext &ctx, const QObject *context, Done done);
void productRefresh(const AccountContext &ctx, const QObject *context, Done done);

// Cases "/" bottles; nullopt where the rule refuses the texts.
std::optional<QString> qtyView(const QString &bottles, const QString &perCase);

using BoxReader = std::function<void(const QStringList &, const QObject *, ListsCallback)>;
using Refresher = std::function<void(const AccountContext &, const QObject *, Done)>;
void setBoxReader(BoxReader reader);          // empty restores the real one
void setFullDownload(Refresher refresher);    // likewise
void setProductRefresh(Refresher refresher);  // likewise
}
