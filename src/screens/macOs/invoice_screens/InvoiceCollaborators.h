#pragma once

#include "printing/InvoiceData.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// The pieces the invoice screens use from other parts of the client (chat
// sender, quantity rule, main box, pick-sheet printing), each
// swappable so tests can stand in for them.
namespace InvoiceCollaborators {
// Hands a text to the business chat; not waited for.
using ChatSender = std::function<void(const QString &chatId, const QString &text)>;
// Cases "/" bottles of a bottle count; nothing when it cannot be split.
using QtyView = std::function<std::optional<QString>(const QString &bottles, const QString &perCase)>;
// The products of the main box's list ("varieties") whose `varietyNum_SID`
// is among `wanted`, in stored order, handed over once they are read. Only
// those become JSON: the whole list of a big catalogue held the window for
// hundreds of milliseconds at every pick sheet.
using VarietiesReader =
    std::function<void(const QObject *context, const QStringList &wanted, std::function<void(const QJsonArray &)>)>;
// Lays out the sheet and shows the print dialog under the job name; `closed`
// runs once that dialog has closed.
using PickSheetPrinter = std::function<void(QWidget *parent, const InvoiceData &sheet, const QString &jobName,
                                            std::function<void()> closed)>;

ChatSender &chatSender();
QtyView &qtyView();
VarietiesReader &varietiesReader();
PickSheetPrinter &pickSheetPrinter();
// Puts every collaborator back to the program's own.
void restoreDefaults();

// qtyView() with the bottle count itself as the fallback text.
QString qtyText(const QString &bottles, const QString &perCase);
}
