#include "screens/macOs/invoice_screens/InvoiceHeaderCard.h"

#include "AppServices.h"
#include "NetworkImage.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLabel *tile(const QString &name, const QString &caption, const QString &value, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(caption + QStringLiteral("\n") + value, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(style);
    return l;
}
} // namespace

InvoiceHeaderCard::InvoiceHeaderCard(const InvoiceDetailsState &s, bool withInvoiceLinks, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("invoiceHeaderCard"));
    auto *col = new QVBoxLayout(this);
    auto *picture = new NetworkImage(this);
    picture->setFixedHeight(80);
    picture->setUrl(QUrl(services().settings().imageBase + QStringLiteral("CUSTOMERS/") + s.custImg));
    col->addWidget(picture);
    auto *client = new QLabel(QStringLiteral("Client : <b>") + s.custName.toHtmlEscaped() + QStringLiteral("</b>"), this);
    client->setTextFormat(Qt::RichText);
    col->addWidget(client);
    col->addWidget(new QLabel(QStringLiteral("Contact : ") + s.contactNumber, this));
    col->addWidget(new QLabel(QStringLiteral("Invoice # : ") + s.invoiceNum, this));
    col->addWidget(new QLabel(QStringLiteral("Date : ") + s.orderDate, this));
    col->addWidget(new QLabel(QStringLiteral("Sales Rep : ") + s.salesRep, this));
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    col->addWidget(divider);
    col->addWidget(tile(QStringLiteral("totalTile"), QStringLiteral("Total"), s.total, QStringLiteral("color: #555;"), this));
    col->addWidget(tile(QStringLiteral("balanceTile"), QStringLiteral("Balance"), s.balance,
                        QStringLiteral("color: #c62828; font-weight: bold;"), this));
    col->addWidget(tile(QStringLiteral("paidTile"), QStringLiteral("Paid"), s.paid,
                        QStringLiteral("color: #2e7d32; font-weight: bold;"), this));
    if (withInvoiceLinks) {
        auto *images = new QPushButton(QStringLiteral("View Images"), this);
        images->setObjectName(QStringLiteral("viewImagesButton"));
        images->setStyleSheet(QStringLiteral("background: #fb8c00; color: white;"));
        connect(images, &QPushButton::clicked, this, &InvoiceHeaderCard::viewImages);
        col->addWidget(images);
        auto *full = new QPushButton(QStringLiteral("View Full Invoice"), this);
        full->setObjectName(QStringLiteral("viewFullInvoiceButton"));
        full->setStyleSheet(QStringLiteral("background: #757575; color: white;"));
        connect(full, &QPushButton::clicked, this, &InvoiceHeaderCard::viewFullInvoice);
        col->addWidget(full);
    }
    col->addStretch(1);
}
