/*
 * Builds and runs the dialog that adds one product to an invoice's cart. The constructor lays out
 * the product's details, the quantity and price fields, the tax figures from a RetailTax::Result,
 * and the Add and Close buttons; the two price fields keep each other in step through the
 * product's whole case size. add() turns cases and bottles into one bottle count, checks the
 * prices and hands everything to addItemVessa. The outcome either refreshes the caller and
 * accepts, or leaves the dialog open with a message. The dialog is freed once it finishes.
 */
#include "PricingDialog.h"

#include "JsonText.h"
#include "MoneyText.h"
#include "NumberText.h"
#include "LongText.h"
#include "Theme.h"
#include "widgets/GlyphIcon.h"
#include "screens/macOs/invoice_screens/local/addItemVessa.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// Each field takes two grid rows, with its title above its edit: logical row 1 puts the title in
// grid row 2 and the edit in grid row 3.
QLineEdit *field(const QString &label, QGridLayout *grid, int row, int col, QWidget *parent)
{
    auto *title = new QLabel(label, parent);
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(label);
    grid->addWidget(title, row * 2, col);
    grid->addWidget(edit, row * 2 + 1, col);
    return edit;
}

QFrame *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #d0d0d0;"));
    return line;
}

// Any text that does not parse to a finite number becomes 0, which add() then treats as no
// quantity.
double quantityOf(const QString &text)
{
    return NumberText::parseFinite(text).value_or(0.0); // an emptied field counts as 0
}
} // namespace

PricingDialog::PricingDialog(const QString &invID_SID, const QJsonObject &product, const RetailTax::Result &tax,
                             Refresh refresh, QWidget *parent)
    : OverlayDialog(parent), m_invID(invID_SID), m_product(product), m_tax(tax), m_refresh(std::move(refresh))
{
    setDismissOnTapOutside(true);
    auto p = [&](const char *k) { return JsonText::of(product, QString::fromLatin1(k)); };
    bool ok = false;
    const int perCase = p("caseqty").toInt(&ok);
    // Only a whole case size above 0 links the price fields: "12" gives 12, while "12.5", "0" or
    // an empty value gives 0 and switches the linking off.
    m_perCaseInt = ok && perCase > 0 ? perCase : 0;

    if (parent)
        panel()->setMinimumSize(parent->width() / 2, parent->height() * 7 / 10);
    auto *title = new QLabel(QStringLiteral("Add Product to Invoice"), panel());
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    body()->addWidget(title);
    // Every server text ends with "…" in the dialog's width; the name may take two lines.
    auto *name = new ElidingLabel(p("name") + QLatin1Char(' ') + p("variety"), panel());
    name->setMaximumLines(2);
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    body()->addWidget(name);
    body()->addWidget(new ElidingLabel(p("ltype"), panel()));
    body()->addWidget(new ElidingLabel(QStringLiteral("Vintage : ") + p("vintage"), panel()));
    body()->addWidget(new ElidingLabel(QStringLiteral("Bottle Size : ") + p("Bottlesize"), panel()));
    body()->addWidget(new ElidingLabel(QStringLiteral("Case Size : ") + p("caseqty"), panel()));
    const auto bottle = NumberText::parseFinite(p("priceBottle"));
    const auto kase = NumberText::parseFinite(p("priceCase"));
    // A price that parses is shown with two decimals; otherwise the server's text is shown
    // unchanged.
    auto money = [](const std::optional<double> &v, const QString &raw) { return v ? MoneyText::twoDecimals(*v) : raw; };
    body()->addWidget(new ElidingLabel(QStringLiteral("Price = ") + money(bottle, p("priceBottle")) + QStringLiteral(" / ")
                                     + money(kase, p("priceCase")),
                                 panel()));

    auto *grid = new QGridLayout;
    m_caseQty = field(QStringLiteral("Enter Case Qty"), grid, 0, 0, panel());
    m_casePrice = field(QStringLiteral("Enter Case Price"), grid, 0, 1, panel());
    m_bottleQty = field(QStringLiteral("Enter Bottle Qty"), grid, 1, 0, panel());
    m_bottlePrice = field(QStringLiteral("Enter Bottle Price"), grid, 1, 1, panel());
    body()->addLayout(grid);
    // The pattern allows digits with at most one dot, and also empty text, so a quantity can be
    // cleared and typed again.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), this);
    for (auto *q : {m_caseQty, m_bottleQty}) {
        q->setValidator(digits);
        q->setText(QStringLiteral("0"));
    }
    // The price fields are filled before their textChanged signals are connected, so this first
    // fill does not overwrite the other price.
    m_casePrice->setText(kase ? NumberText::shortest(*kase) : p("priceCase"));
    m_bottlePrice->setText(bottle ? NumberText::shortest(*bottle) : p("priceBottle"));
    connect(m_casePrice, &QLineEdit::textChanged, this, &PricingDialog::casePriceEdited);
    connect(m_bottlePrice, &QLineEdit::textChanged, this, &PricingDialog::bottlePriceEdited);

    body()->addWidget(rule(panel()));
    auto *heading = new QLabel(QStringLiteral("Tax Information"), panel());
    heading->setObjectName(QStringLiteral("taxHeading"));
    body()->addWidget(heading, 0, Qt::AlignHCenter);
    body()->addWidget(rule(panel()));
    auto *note = new ElidingLabel(tax.ok ? tax.note : tax.error, panel());
    note->setObjectName(QStringLiteral("taxNote"));
    note->setMaximumLines(3);
    note->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic;"));
    body()->addWidget(note);
    auto *taxes = new QGridLayout;
    const QStringList taxLabels{QStringLiteral("Tax City"), QStringLiteral("Tax County"), QStringLiteral("Tax State")};
    const double values[] = {tax.city, tax.county, tax.state};
    for (int i = 0; i < 3; ++i) {
        QLineEdit *t = field(taxLabels[i], taxes, 0, i, panel());
        t->setReadOnly(true);
        // When the tax could not be worked out these fields stay empty, and the Add button below
        // stays disabled.
        t->setText(tax.ok ? NumberText::shortest(values[i]) : QString());
    }
    body()->addLayout(taxes);

    m_message = new QLabel(panel());
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("pricingMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_message->hide();
    body()->addWidget(m_message);

    m_add = new QPushButton(GlyphIcon::icon(0xF07A, Theme::icon), QStringLiteral("Add"), panel()); // cart-shopping
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setEnabled(tax.ok);
    body()->addWidget(m_add, 0, Qt::AlignHCenter);
    // The dialog's one action, at its foot.
    auto *actions = new QHBoxLayout;
    auto *close = new QPushButton(GlyphIcon::icon(0xF00D, Qt::white), QStringLiteral("Close"), panel()); // xmark
    close->setObjectName(QStringLiteral("closeButton"));
    close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 6px 14px; }")
                             .arg(Theme::danger.name()));
    actions->addStretch();
    actions->addWidget(close);
    body()->addLayout(actions);
    connect(m_add, &QPushButton::clicked, this, &PricingDialog::add);
    connect(close, &QPushButton::clicked, this, &OverlayDialog::reject);
    // Once the dialog finishes it is freed by the event loop, so callers must not keep its
    // pointer.
    connect(this, &OverlayDialog::finished, this, &QObject::deleteLater);
}

void PricingDialog::casePriceEdited(const QString &text)
{
    // m_linking stops the echo: writing the bottle price fires bottlePriceEdited, which returns at
    // once instead of rewriting this field. With no whole case size, nothing is linked.
    if (m_linking || m_perCaseInt == 0)
        return;
    const auto v = NumberText::parseFinite(text);
    if (!v)
        return;
    m_linking = true;
    // Six decimals keep the division visible: caseqty 12 and a case price of "100" give a bottle
    // price of "8.333333".
    m_bottlePrice->setText(QString::number(*v / m_perCaseInt, 'f', 6));
    m_linking = false;
}

void PricingDialog::bottlePriceEdited(const QString &text)
{
    if (m_linking || m_perCaseInt == 0)
        return;
    const auto v = NumberText::parseFinite(text);
    if (!v)
        return;
    m_linking = true;
    // caseqty 12 and a bottle price of "10" give a case price of "120.000000".
    m_casePrice->setText(QString::number(*v * m_perCaseInt, 'f', 6));
    m_linking = false;
}

void PricingDialog::showMessage(const QString &text)
{
    m_message->setText(text);
    m_message->show();
}

void PricingDialog::add()
{
    // m_writing blocks a second request while one is in flight, and a tax result that is not ok
    // never writes.
    if (m_writing || !m_tax.ok)
        return;
    const double cases = quantityOf(m_caseQty->text());
    const double bottles = quantityOf(m_bottleQty->text());
    double qty = 0;
    // Cases below 1 are not counted. For example, caseqty 12 with 2 cases and 3 bottles gives 27
    // bottles, while 0.5 cases and 3 bottles give 3.
    if (cases >= 1) {
        const auto perCase = NumberText::parseFinite(JsonText::of(m_product, QStringLiteral("caseqty")));
        if (!perCase || *perCase <= 0) {
            showMessage(QStringLiteral("This product has no valid case size. Enter the quantity in bottles."));
            return;
        }
        qty = *perCase * cases + bottles;
    } else if (bottles >= 1) {
        qty = bottles;
    } else {
        // With less than one case and less than one bottle, nothing is written and the dialog
        // simply closes.
        reject();
        return;
    }
    const auto casePrice = NumberText::parseFinite(m_casePrice->text());
    const auto bottlePrice = NumberText::parseFinite(m_bottlePrice->text());
    if (!casePrice || !bottlePrice) {
        showMessage(QStringLiteral("Enter the case price and the bottle price as numbers."));
        return;
    }
    // The button stays disabled until the outcome arrives. The callback re-enables it for every
    // outcome, so a refused line can be corrected and sent again.
    m_writing = true;
    m_add->setEnabled(false);
    const QString qtyText = NumberText::shortest(qty);
    const QString onhand = JsonText::of(m_product, QStringLiteral("onhand"));
    addItemVessa().addItem(
        m_invID, JsonText::forField(m_product, QStringLiteral("varietyNum_SID")), m_product, qtyText,
        NumberText::shortest(*casePrice), NumberText::shortest(*bottlePrice), m_tax.cityText, m_tax.countyText,
        m_tax.stateText, this, [this, qtyText, onhand](InvoiceCartRules::Outcome outcome) {
            m_writing = false;
            m_add->setEnabled(true);
            using O = InvoiceCartRules::Outcome;
            // Only a written line refreshes the caller, with an empty string, before the dialog
            // accepts; every other outcome leaves the dialog open with a message.
            if (outcome == O::Added || outcome == O::Replaced) {
                if (m_refresh)
                    m_refresh(QString());
                accept();
            } else if (outcome == O::StockRefused) {
                showMessage(QStringLiteral("Not enough stock: ") + qtyText + QStringLiteral(" bottles asked, ") + onhand
                            + QStringLiteral(" on hand. Nothing was added."));
            } else if (outcome == O::StockUnknown) {
                showMessage(QStringLiteral("This product's stock is unknown, so it cannot be added."));
            } else {
                showMessage(QStringLiteral("The line could not be written to the cart."));
            }
        });
}
