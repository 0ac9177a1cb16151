#pragma once

#include "widgets/LabelledDropdown.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <functional>

// The account's tax regions as the customer forms offer them: the main
// box's "TaxRegions" split by `regionType` ("1" city, "2" county, "3" state),
// each in stored order. A box without that list, or a list of other things,
// gives empty lists, never a failure.
struct TaxRegionLists
{
    QList<QJsonObject> city;
    QList<QJsonObject> state;
    QList<QJsonObject> county;

    static TaxRegionLists from(const QJsonValue &stored);
    // Opens the main box and reads it; `done` runs only while context lives.
    static void read(const QObject *context, std::function<void(const TaxRegionLists &)> done);

    // The `taxID` of the first region named "NONE"; empty when there is none.
    static QString noneId(const QList<QJsonObject> &regions);
    // Entries showing `regionName` and carrying `taxID`.
    static QList<LabelledDropdown::Entry> entries(const QList<QJsonObject> &regions);
};
