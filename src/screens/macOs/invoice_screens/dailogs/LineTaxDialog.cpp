/*
 * lineTexts multiplies each of the line's three taxes by its order quantity, giving one text per
 * tax and a final total. The dialog shows the product title and those four texts, with a divider
 * between each pair, then an OK button that accepts; a tap outside also dismisses it.
 */
#include "LineTaxDialog.h"

#include "JsonText.h"
#include "MoneyText.h"
#include "NumberText.h"

#include <QVBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

QStringList LineTaxDialog::lineTexts(const QJsonObject &line)
{
    const QString qtyText = JsonText::of(line, QStringLiteral("orderQty"));
    // An order quantity that is missing or not finite counts as 0, so every amount is zero, while
    // the texts still show the raw quantity text.
    const double q = NumberText::parseFinite(qtyText).value_or(0);
    double sum = 0;
    QStringList out;
    const char *const labels[] = {"City Tax : ", "County Tax : ", "State Tax : "};
    const char *const keys[] = {"tax1", "tax2", "tax3"};
    for (int i = 0; i < 3; ++i) {
        const QString tax = JsonText::of(line, QString::fromLatin1(keys[i]));
        // Example: tax "0.25" with quantity "4" reads "City Tax : 0.25 X 4 = " followed by 1 in
        // two decimals. An unparsable tax counts as 0.
        const double amount = NumberText::parseFinite(tax).value_or(0) * q;
        sum += amount;
        out << QString::fromLatin1(labels[i]) + tax + QStringLiteral(" X ") + qtyText + QStringLiteral(" = ")
                   + MoneyText::twoDecimals(amount);
    }
    // The total adds the unrounded amounts, so it can differ by a cent from the sum of the three
    // rounded figures shown.
    out << QStringLiteral("Total Tax : ") + MoneyText::twoDecimals(sum);
    return out;
}

LineTaxDialog::LineTaxDialog(const QJsonObject &line, QWidget *parent) : OverlayDialog(parent)
{
    setDismissOnTapOutside(true);
    auto *title = new QLabel(JsonText::of(line, QStringLiteral("product")) + QStringLiteral(" Taxes"), panel());
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    body()->addWidget(title);
    const QStringList texts = lineTexts(line);
    for (int i = 0; i < texts.size(); ++i) {
        // The divider goes before every text but the first, so it sits only between texts.
        if (i > 0) {
            auto *divider = new QFrame(panel());
            divider->setFrameShape(QFrame::HLine);
            body()->addWidget(divider);
        }
        auto *l = new QLabel(texts[i], panel());
        l->setTextFormat(Qt::PlainText);
        body()->addWidget(l);
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), panel());
    ok->setObjectName(QStringLiteral("okButton"));
    connect(ok, &QPushButton::clicked, this, &OverlayDialog::accept);
    body()->addWidget(ok, 0, Qt::AlignRight);
}
