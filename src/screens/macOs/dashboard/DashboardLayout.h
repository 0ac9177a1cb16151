#pragma once

#include <QString>

// The dashboard's rules by window width and account level.
namespace DashboardLayout {
inline constexpr double cellAspect = 1.4285714285714286; // width / height
inline constexpr int cellGap = 5;

bool isWarehouse(const QString &level); // levels "4" and "5"
int openOrderColumns(int windowWidth, const QString &level);
int purchaseOrderColumns(int windowWidth);
bool compactReport(int windowWidth);     // narrower than 600
int accountNameSize(int windowWidth);    // 24 from 1920, else 18
}
