/*
 * Builds the customer-and-figures card of the invoice details from an `InvoiceDetailsState`: the
 * customer picture, the client, contact, invoice number, date and sales rep lines, then the Total,
 * Balance and Paid tiles. When asked, it adds two buttons whose clicks re-emit as the card's
 * `viewImages` and `viewFullInvoice` signals. The card reads the state once, when it is built, and
 * does not follow later changes to it.
 */
#include "screens/macOs/invoice_screens/InvoiceHeaderCard.h"
#include "PictureAddress.h"

#include "AppServices.h"
#include "widgets/LetterFallbackImage.h"
#include "widgets/GlyphIcon.h"
#include "LongText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A figure with its icon at the left; the label keeps the tile's name.
QWidget *tile(const QString &name, char32_t glyph, const QColor &colour, const QString &caption, const QString &value,
              const QString &style, QWidget *parent)
{
    // A stretch on either side keeps the icon and its two-line caption centred within the row.
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto *icon = new QLabel(box);
    icon->setPixmap(GlyphIcon::icon(glyph, colour, 24).pixmap(24, 24));
    row->addWidget(icon);
    // Caption and value go on two lines of one label. Plain-text format shows server text
    // literally instead of as rich text.
    auto *l = new QLabel(caption + QStringLiteral("\n") + value, box);
    l->setTextFormat(Qt::PlainText);
    // The object name is set on the text label, not on the returned box, so a lookup by name finds
    // the label that carries the figure.
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(style);
    row->addWidget(l);
    row->addStretch(1);
    return box;
}
} // namespace

InvoiceHeaderCard::InvoiceHeaderCard(const InvoiceDetailsState &s, bool withInvoiceLinks, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("invoiceHeaderCard"));
    auto *col = new QVBoxLayout(this);
    // The customer's name is passed along with the picture address, so the image widget has a name
    // to fall back on.
    auto *picture = new LetterFallbackImage(s.custName, 12, this);
    picture->setObjectName(QStringLiteral("customerPicture"));
    picture->setFixedHeight(80);
    // The customer image is looked up under the `CUSTOMERS/` folder.
    picture->setUrl(PictureAddress::inFolder(QStringLiteral("CUSTOMERS/"), s.custImg));
    col->addWidget(picture);
    // The card keeps its column's width: every server text ends with "…".
    auto *client = new QHBoxLayout;
    // Zero spacing keeps "Client : " next to the name, and the stretch factor of 1 gives the
    // eliding name all the remaining width.
    client->setSpacing(0);
    client->addWidget(new QLabel(QStringLiteral("Client : "), this));
    auto *name = new ElidingLabel(s.custName, this);
    name->setObjectName(QStringLiteral("clientName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    client->addWidget(name, 1);
    col->addLayout(client);
    col->addWidget(new ElidingLabel(QStringLiteral("Contact : ") + s.contactNumber, this));
    col->addWidget(new ElidingLabel(QStringLiteral("Invoice # : ") + s.invoiceNum, this));
    col->addWidget(new ElidingLabel(QStringLiteral("Date : ") + s.orderDate, this));
    col->addWidget(new ElidingLabel(QStringLiteral("Sales Rep : ") + s.salesRep, this));
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
    const QColor grey(0x55, 0x55, 0x55), red(0xc6, 0x28, 0x28), green(0x2e, 0x7d, 0x32);
    // building-columns for the bank, money-bill for the money
    col->addWidget(tile(QStringLiteral("totalTile"), 0xF19C, grey, QStringLiteral("Total"), s.total,
                        QStringLiteral("color: #555;"), this));
    col->addWidget(tile(QStringLiteral("balanceTile"), 0xF0D6, red, QStringLiteral("Balance"), s.balance,
                        QStringLiteral("color: #c62828; font-weight: bold;"), this));
    col->addWidget(tile(QStringLiteral("paidTile"), 0xF0D6, green, QStringLiteral("Paid"), s.paid,
                        QStringLiteral("color: #2e7d32; font-weight: bold;"), this));
    // Without the links, the card has only the figures, and neither signal can fire.
    if (withInvoiceLinks) {
        auto *images = new QPushButton(QStringLiteral("View Images"), this);
        images->setObjectName(QStringLiteral("viewImagesButton"));
        images->setStyleSheet(QStringLiteral("background: #fb8c00; color: white;"));
        connect(images, &QPushButton::clicked, this, &InvoiceHeaderCard::viewImages);
        col->addWidget(images);
        auto *full = new QPushButton(GlyphIcon::icon(0xF543, Qt::white), QStringLiteral("View Full Invoice"), this);
        full->setObjectName(QStringLiteral("viewFullInvoiceButton"));
        full->setStyleSheet(QStringLiteral("background: #757575; color: white;"));
        connect(full, &QPushButton::clicked, this, &InvoiceHeaderCard::viewFullInvoice);
        col->addWidget(full);
    }
    col->addStretch(1);
}
