/*
 * Stores the full reference download. ReferenceRequest::run fetches and parses the reply, and
 * store, as its taker, maps each reply key of the entries table onto its box key. It then writes
 * them all in one background put.
 */
#include "downloadDataClass.h"

#include "functions/BoxAccess.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "box_json.h"

namespace {
// A reply key and the main-box key it is stored under. isList marks the entries that must be
// lists, checked before anything is written.
struct Entry
{
    const char *boxKey;
    const char *replyKey;
    bool isList;
};

// The order the keys are written in.
constexpr Entry entries[] = {
    {"TaxRegions", "taxRegions", true},
    {"TaxRegionsData", "taxRegionsData", true},
    {"salesCount", "salesCount", false},
    {"RecPayCount", "RecPayCount", false},
    {"PendingPayCount", "PendingPayCount", false},
    {"invCount", "invoicesCount", false},
    {"purchaseCount", "purchasesCount", false},
    {"items", "itemsData", true},
    {"vendorList", "vendorsData", true},
    {"customers", "customersData", true},
    {"catList", "catList", true},
    {"varieties", "varatiesData", true},
};

ReferenceRequest::Verdict store(const vessa::BoxMap &reply)
{
    // Every list is checked before anything is written: all twelve keys or none.
    for (const Entry &e : entries) {
        const vessa::BoxValue *value = reply.find(e.replyKey);
        // Count entries are not checked, so a missing count does not fail the store.
        if (e.isList && !(value && value->isList()))
            return {SyncOutcome::Failed,
                    QStringLiteral("%1: %2 is not a list").arg(QLatin1String(downloadDataClass::script),
                                                             QLatin1String(e.replyKey))};
    }
    // Megabytes: written on a worker, while reads are answered from these values.
    std::vector<std::pair<std::string, vessa::BoxValue>> values;
    values.reserve(std::size(entries));
    for (const Entry &e : entries) {
        const vessa::BoxValue *value = reply.find(e.replyKey);
        // Lists are stored as parsed. Each count is converted to JSON, passed through JsonText::of
        // and converted back to a box value, and an absent count enters as an undefined JSON
        // value.
        if (e.isList)
            values.emplace_back(e.boxKey, *value);
        else
            values.emplace_back(e.boxKey, vessax::fromJson(QJsonValue(JsonText::of(
                                              value ? vessax::toJson(*value) : QJsonValue(QJsonValue::Undefined)))));
    }
    // All twelve pairs go in one call and are moved, not copied, into the write.
    BoxAccess::putInBackground(ReferenceRequest::mainBox, std::move(values));
    DebugLog::write(QStringLiteral("SYNC DONE WITH REGIONS AND DATA"));
    return {SyncOutcome::Stored, {}};
}
} // namespace

void downloadDataClass::downloadDataFromServer(const QString &accNum, const QString &userNum, const QString &token,
                                               const QObject *context, Done done)
{
    ReferenceRequest::run(QLatin1String(script), accNum, userNum, token, context, store, std::move(done));
}
