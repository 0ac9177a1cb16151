#pragma once

#include "vessa/value.h"

#include <QJsonArray>
#include <QObject>
#include <functional>

// The customers list of the main box as the selectors show it: every
// customer, and those not disabled ("custStatus" "1"). Thousands of records
// take tens of milliseconds to become JSON, so a worker makes the lists and
// `done` gets them on the window's thread, only while `context` lives.
namespace CustomerLists {
struct Lists
{
    QJsonArray full, shown;
};
void make(vessa::BoxValue customers, const QObject *context, std::function<void(Lists)> done);
}
