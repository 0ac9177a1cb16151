/*
 * Builds the "Add Purchase Item" overlay: a scrolling column of product facts, then case and
 * bottle quantity and price fields, three tax fields, Add and Close. Each quantity and price field
 * writes into its Decimal member through track whenever its text parses, so add works from the
 * last good numbers and never rereads those texts. The taxes are read as raw text when Add is
 * pressed. add turns the quantities into a bottle count with PurchaseCartRules and writes one cart
 * line through addPurchaseItemVessa. It runs refresh only on success and closes the dialog either
 * way.
 */
#include "PurchaseItemDialog.h"
#include "LongText.h"

#include "widgets/GlyphIcon.h"
#include "JsonText.h"
#include "RecordText.h"
#include "widgets/TypedTextFilter.h"
#include "screens/macOs/purchase_screens/local/PurchaseCartRules.h"
#include "screens/macOs/purchase_screens/local/addPurchaseItemVessa.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Puts the label in row 0 and the edit in row 1 of column col, so fields sharing a grid sit side
// by side; the accessible name carries the label onto the edit.
QLineEdit *field(const QString &label, QGridLayout *grid, int col, QWidget *parent)
{
    auto *title = new QLabel(label, parent);
    auto *edit = new QLineEdit(parent);
    edit->setAccessibleName(label);
    grid->addWidget(title, 0, col);
    grid->addWidget(edit, 1, col);
    return edit;
}

QFrame *divider(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #d0d0d0;"));
    return rule;
}

// The field keeps its last number while its text reads as none.
void track(QLineEdit *edit, Decimal *value)
{
    // The edit is the connection's context, so the lambda stops running once the edit is
    // destroyed.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [value](const QString &text) {
        if (const auto v = Decimal::parse(text))
            *value = *v;
    });
}
} // namespace

// The price members start at the product's costs, the same values the price texts are given below,
// so an untouched dialog adds at cost.
PurchaseItemDialog::PurchaseItemDialog(Opening opening, Refresh refresh, QWidget *parent)
    : OverlayDialog(parent), m_in(std::move(opening)), m_refresh(std::move(refresh)), m_casePrice(m_in.caseCost),
      m_bottlePrice(m_in.bottleCost)
{
    setObjectName(QStringLiteral("purchaseItemDialog"));
    setDismissOnTapOutside(true);
    auto p = [&](const char *k) { return JsonText::of(m_in.product, QString::fromLatin1(k)); };
    auto money = [&](const char *k) { return RecordText::moneyOrAsStored(p(k)); };

    auto *title = new QLabel(QStringLiteral("Add Purchase Item"), panel());
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    body()->addWidget(title);

    auto *scroll = new QScrollArea(panel());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes half the parent's width and seven tenths of its height, e.g. a
    // 1200×800 parent gives 600×560; without a parent it keeps its own sizing.
    if (parent)
        scroll->setFixedSize(parent->width() / 2, parent->height() * 7 / 10);
    auto *content = new QWidget(scroll);
    auto *col = new QVBoxLayout(content);
    // The product's name wraps to two lines, every other text keeps to
    // one; each ends with "…" in the dialog's width.
    auto line = [&](const QString &text, bool bold = false) {
        auto *l = new ElidingLabel(text, content);
        l->setMaximumLines(bold ? 2 : 1);
        if (bold)
            l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        col->addWidget(l);
        return l;
    };
    line(p("name") + QLatin1Char(' ') + p("variety"), true)->setObjectName(QStringLiteral("purchaseItemName"));
    line(p("ltype"));
    line(QStringLiteral("Vintage : ") + p("vintage"));
    line(QStringLiteral("Bottle Size : ") + p("Bottlesize"));
    line(QStringLiteral("Case Size : ") + p("caseqty"));
    line(QStringLiteral("Standard Price = ") + money("priceBottle") + QStringLiteral(" / ") + money("priceCase"));
    line(QStringLiteral("High Price = ") + money("priceTvBottle") + QStringLiteral(" / ") + money("priceTvCase"));
    line(QStringLiteral("Top Volume Price =  ") + money("priceHvBottle") + QStringLiteral(" / ") + money("priceHvCase"));
    line(QStringLiteral("Bottle Cost = ") + money("bottleCost"));
    line(QStringLiteral("Case Cost = ") + money("caseCost"));
    line(QStringLiteral("Landed Case Cost = ") + money("landedCaseCost"));

    auto *cases = new QGridLayout;
    m_caseQtyEdit = field(QStringLiteral("Enter Case Qty"), cases, 0, content);
    m_casePriceEdit = field(QStringLiteral("Enter Case Price"), cases, 1, content);
    col->addLayout(cases);
    auto *bottles = new QGridLayout;
    m_bottleQtyEdit = field(QStringLiteral("Enter Bottle Qty"), bottles, 0, content);
    m_bottlePriceEdit = field(QStringLiteral("Enter Bottle Price"), bottles, 1, content);
    col->addLayout(bottles);
    col->addWidget(divider(content));
    auto *heading = new QLabel(QStringLiteral("Tax Information"), content);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    col->addWidget(heading, 0, Qt::AlignHCenter);
    col->addWidget(divider(content));
    auto *taxes = new QGridLayout;
    // Taxes start as "0" and are not tracked, so add sends whatever text they hold at that moment.
    for (int i = 0; i < 3; ++i) {
        m_tax[i] = field(QStringLiteral("Tax%1").arg(i + 1), taxes, i, content);
        m_tax[i]->setText(QStringLiteral("0"));
    }
    col->addLayout(taxes);

    // These texts are set before track connects, so they do not pass through it: the quantity
    // members keep Decimal's default and the price members keep the costs copied in the
    // initializer.
    m_caseQtyEdit->setText(QStringLiteral("0"));
    m_bottleQtyEdit->setText(QStringLiteral("0"));
    m_casePriceEdit->setText(m_in.caseCost.money());
    m_bottlePriceEdit->setText(m_in.bottleCost.money());
    // Only the quantities are filtered to digits and points; a price field takes any text, and a
    // non-number there just leaves the last price in place.
    for (QLineEdit *q : {m_caseQtyEdit, m_bottleQtyEdit})
        TypedTextFilter::attach(q, TypedTextFilter::Kind::DigitsPoints);
    track(m_caseQtyEdit, &m_caseQty);
    track(m_bottleQtyEdit, &m_bottleQty);
    track(m_casePriceEdit, &m_casePrice);
    track(m_bottlePriceEdit, &m_bottlePrice);

    m_add = new QPushButton(GlyphIcon::icon(0xF218, Qt::white), QStringLiteral("Add"), content);
    m_add->setObjectName(QStringLiteral("purchaseItemAdd"));
    m_add->setStyleSheet(QStringLiteral("background: #2e7d32; color: white; padding: 6px 18px;"));
    col->addWidget(m_add, 0, Qt::AlignHCenter);
    col->addWidget(divider(content));
    col->addStretch();
    scroll->setWidget(content);
    body()->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    m_close = new QPushButton(GlyphIcon::icon(0xF00D, QColor(0xc6, 0x28, 0x28)), QStringLiteral("Close"), panel());
    m_close->setObjectName(QStringLiteral("purchaseItemClose"));
    m_close->setStyleSheet(QStringLiteral("color: #c62828;"));
    actions->addWidget(m_close);
    body()->addLayout(actions);

    connect(m_add, &QPushButton::clicked, this, &PurchaseItemDialog::add);
    connect(m_close, &QPushButton::clicked, this, &OverlayDialog::reject);
}

void PurchaseItemDialog::add()
{
    // One press, one line: a press while the line is being written is ignored.
    if (m_writing)
        return;
    // bottlesToAdd combines cases and bottles using the case size; when it yields no count, the
    // dialog closes without writing anything.
    const auto bottles = PurchaseCartRules::bottlesToAdd(m_caseQty, m_bottleQty, m_in.perCase);
    if (!bottles) {
        reject();
        return;
    }
    // m_writing is never cleared, because the dialog closes as soon as the write answers.
    m_writing = true;
    m_add->setEnabled(false);
    // The line is on its way into the cart: the dialog stays until it is in,
    // so the cart beside the grid hears of it.
    setDismissOnTapOutside(false);
    setEscapeCloses(false);
    const Refresh refresh = m_refresh;
    // The dialog is the write's context; the callback accepts whether or not the write succeeded,
    // and refresh gets QString().
    addPurchaseItemVessa().addItem(m_in.idpo_SID, m_in.varietyNum_SID, m_in.product, bottles->text(),
                                   m_casePrice.text(), m_bottlePrice.text(), m_tax[0]->text(), m_tax[1]->text(),
                                   m_tax[2]->text(), this, [this, refresh](bool ok) {
                                       if (ok && refresh)
                                           refresh(QString());
                                       accept();
                                   });
}
