#pragma once

#include <QString>

// One purchase order as the server returns it: a JSON object whose values
// are texts (read them with JsonText::of). Nothing stores it; screens keep
// the rows of their last reply.
namespace PurchaseOrderRecord {
inline const QString idpo_SID = QStringLiteral("idpo_SID");
inline const QString poNum = QStringLiteral("poNum");
inline const QString vendorID = QStringLiteral("vendorID");
inline const QString producer = QStringLiteral("producer");
inline const QString porep = QStringLiteral("porep");
inline const QString phone1 = QStringLiteral("phone1");
inline const QString odate = QStringLiteral("odate");
inline const QString sdate = QStringLiteral("sdate");
inline const QString ddate = QStringLiteral("ddate");
inline const QString status = QStringLiteral("status");
inline const QString totalBal = QStringLiteral("totalBal");
inline const QString totalRec = QStringLiteral("totalRec");
}
