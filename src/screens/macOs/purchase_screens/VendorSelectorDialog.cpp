/*
 * Builds the vendor selector: a title row with Add Vendor, a fixed-size scrolling box holding the
 * currency, the number field, the search field, a hidden progress indicator and the vendor rows,
 * and a Cancel row. m_all stays fixed; each search rebuilds m_shown from it, and a tapped row
 * index is read against m_shown. A tap validates the number, marks the dialog busy and hands the
 * vendor and number to the page's Create callback. Nothing in the dialog clears the busy state
 * again.
 */
#include "VendorSelectorDialog.h"

#include "widgets/GlyphIcon.h"
#include "JsonText.h"
#include "ProgressIndicator.h"
#include "ValidatedField.h"
#include "widgets/CardList.h"
#include "widgets/SearchField.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

const QStringList &VendorSelectorDialog::currencies()
{
    static const QStringList codes = {"USD", "EUR", "GBP", "INR", "JPY", "CAD", "AUD"};
    return codes;
}

// Both the needle and each producer name are lowered, so case is ignored. An empty needle is
// contained in every name, so all vendors come back in their order.
QJsonArray VendorSelectorDialog::search(const QJsonArray &vendors, const QString &text)
{
    const QString needle = text.toLower();
    QJsonArray shown;
    for (const QJsonValue &v : vendors)
        if (JsonText::of(v.toObject(), QStringLiteral("producer")).toLower().contains(needle))
            shown.append(v);
    return shown;
}

// Each of the five keys adds one part, whatever JsonText::of gives for it, so there are always
// five parts joined by four blanks.
QString VendorSelectorDialog::addressLine(const QJsonObject &vendor)
{
    QStringList parts;
    for (const char *key : {"addr", "addr2", "city", "st", "zip"})
        parts << JsonText::of(vendor, QString::fromLatin1(key));
    return parts.join(QLatin1Char(' '));
}

VendorSelectorDialog::VendorSelectorDialog(const QJsonArray &vendors, const QString &currency, Create create,
                                           QWidget *parent)
    : OverlayDialog(parent), m_all(vendors), m_create(std::move(create))
{
    setObjectName(QStringLiteral("vendorSelector"));
    setDismissOnTapOutside(true);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Select Vendor"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_addVendor = new QPushButton(GlyphIcon::icon(0xF067, QColor(0x21, 0x21, 0x21)), QStringLiteral("Add Vendor"));
    m_addVendor->setObjectName(QStringLiteral("addVendor"));
    titleRow->addWidget(m_addVendor);
    body()->addLayout(titleRow);

    auto *scroll = new QScrollArea;
    scroll->setFixedSize(500, 300);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    m_currency = new QComboBox(content);
    m_currency->setObjectName(QStringLiteral("currency"));
    m_currency->setPlaceholderText(QStringLiteral("Select Currency"));
    m_currency->addItems(currencies());
    m_currency->setCurrentText(currency);
    column->addWidget(m_currency, 0, Qt::AlignHCenter);
    m_poNum = new ValidatedField(QStringLiteral("Po Number"), content);
    m_poNum->setObjectName(QStringLiteral("poNumber"));
    // Returns the error text for an empty number and an empty string for a good one; pick refuses
    // the tap while it fails.
    m_poNum->setValidator([](const QString &text) {
        return text.isEmpty() ? QStringLiteral("Please enter po number") : QString();
    });
    column->addWidget(m_poNum);
    m_search = new SearchField(QStringLiteral("Search Vendor..."), content);
    m_search->setObjectName(QStringLiteral("vendorSearch"));
    column->addWidget(m_search);
    m_progress = new ProgressIndicator(content);
    m_progress->hide();
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_rows = new CardList(content);
    m_rows->setObjectName(QStringLiteral("vendorRows"));
    // The whole box scrolls, the rows with it.
    m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_rows);
    column->addStretch();
    scroll->setWidget(content);
    body()->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    actions->addWidget(m_cancel);
    body()->addLayout(actions);

    // The rows are filled before any signal is connected.
    showVendors(m_all);
    // Connected after the starting currency is set, so only a user's change reaches
    // currencyChosen.
    connect(m_currency, &QComboBox::currentTextChanged, this, &VendorSelectorDialog::currencyChosen);
    // Each search starts over from m_all, not from the rows already narrowed.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { showVendors(search(m_all, text)); });
    connect(m_rows, &CardList::cardTapped, this, &VendorSelectorDialog::pick);
    connect(m_addVendor, &QPushButton::clicked, this, &VendorSelectorDialog::addVendorPressed);
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
}

void VendorSelectorDialog::showVendors(const QJsonArray &vendors)
{
    m_shown = vendors;
    const QJsonArray shown = vendors;
    // The source lambda holds its own copy of the list, so the rows it paints match the count
    // passed with it.
    m_rows->setSource(int(shown.size()), [shown](int row) {
        const QJsonObject v = shown.at(row).toObject();
        Card card;
        card.lead = Card::Lead::Letter;
        card.title = JsonText::of(v, QStringLiteral("producer"));
        card.letter = card.title.left(1);
        card.lines = {CardLine{0, addressLine(v)}};
        return card;
    });
    // The row list is made as tall as all its rows, because the outer box does the scrolling; e.g.
    // 3 rows of 56 px give 3 × 56 + 2 = 170 px, and no rows give 2 px.
    const int rowHeight = shown.isEmpty() ? 0 : m_rows->sizeHintForRow(0);
    m_rows->setFixedHeight(int(shown.size()) * rowHeight + 2);
}

void VendorSelectorDialog::pick(int row)
{
    // Taps while busy and indexes outside the shown rows are ignored.
    if (m_busy || row < 0 || row >= m_shown.size())
        return;
    // A failing number leaves the dialog idle, so the user can fix it and tap again.
    if (!m_poNum->validate())
        return;
    m_busy = true;
    m_progress->show();
    // Without a Create callback the dialog still turns busy and shows the progress.
    if (m_create)
        m_create(m_shown.at(row).toObject(), m_poNum->text());
}
