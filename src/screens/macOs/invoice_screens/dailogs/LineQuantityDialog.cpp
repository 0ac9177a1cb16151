/*
 * lineTexts turns one JSON invoice line into eight labelled texts: five quantities, each formatted
 * with the line's per-case count, and two notes. The dialog shows the product title, one
 * plain-text label per text in that order, and an OK button that accepts.
 */
#include "LineQuantityDialog.h"

#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"
#include "JsonText.h"

#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>

QStringList LineQuantityDialog::lineTexts(const QJsonObject &line)
{
    const QString perCase = JsonText::of(line, QStringLiteral("caseqty"));
    // A quantity the line lacks shows as 0 bottles.
    auto qty = [&](const char *key) {
        const QString k = QString::fromLatin1(key);
        // A missing key is formatted as "0", but a key present with an empty value is passed on as
        // it is.
        return InvoiceCollaborators::qtyText(line.contains(k) ? JsonText::of(line, k) : QStringLiteral("0"), perCase);
    };
    auto note = [&](const char *key) {
        const QString k = QString::fromLatin1(key);
        // A missing note leaves the label as a bare "Note : ".
        return line.contains(k) ? JsonText::of(line, k) : QString();
    };
    // Each note follows its quantity: the damage note after Damaged and the return note after
    // Returned.
    return {QStringLiteral("Ready Qty : ") + qty("readyQty"),        QStringLiteral("Driver Pick Qty : ") + qty("PickUpQty"),
            QStringLiteral("Delivered Qty : ") + qty("deliveredQty"), QStringLiteral("Refused Qty : ") + qty("refusedQty"),
            QStringLiteral("Damaged Qty : ") + qty("damagedQty"),     QStringLiteral("Note : ") + note("damageNote"),
            QStringLiteral("Returned Qty : ") + qty("returnQty"),     QStringLiteral("Note : ") + note("returnNote")};
}

LineQuantityDialog::LineQuantityDialog(const QJsonObject &line, QWidget *parent) : OverlayDialog(parent)
{
    // The dialog closes on a tap outside its panel as well as on OK.
    setDismissOnTapOutside(true);
    auto *title = new QLabel(JsonText::of(line, QStringLiteral("product")) + QStringLiteral(" Quantity"), panel());
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    body()->addWidget(title);
    for (const QString &text : lineTexts(line)) {
        auto *l = new QLabel(text, panel());
        l->setTextFormat(Qt::PlainText);
        body()->addWidget(l);
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), panel());
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QPushButton::clicked, this, &OverlayDialog::accept);
    body()->addWidget(ok, 0, Qt::AlignRight);
}
