#include "ItemsInAddListView.h"
#include "PictureAddress.h"

#include "AppServices.h"
#include "IncrementItemVessa.h"
#include "InvoiceCartRules.h"
#include "MoneyText.h"
#include "NetworkImage.h"
#include "NumberText.h"
#include "widgets/GlyphIcon.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <cmath>

QString ItemsInAddListView::priceLine(const InvoiceCartLine &line)
{
    const auto price = NumberText::parseFinite(line.value(QStringLiteral("price")));
    const auto qty = NumberText::parseFinite(line.value(QStringLiteral("qty")));
    const QString priceText = price ? NumberText::shortest(*price) : line.value(QStringLiteral("price"));
    const QString total = price && qty ? MoneyText::twoDecimals(std::round(*qty) * *price) : QStringLiteral("?");
    return priceText + QStringLiteral(" X ") + line.value(QStringLiteral("qty")) + QStringLiteral(" = ") + total;
}

QString ItemsInAddListView::quantityText(const InvoiceCartLine &line)
{
    // A line without a usable case size shows its bottles.
    return InvoiceCartRules::casesAndBottles(line.value(QStringLiteral("qty")), line.value(QStringLiteral("caseqty")))
        .value_or(line.value(QStringLiteral("qty")));
}

ItemsInAddListView::ItemsInAddListView(const InvoiceCartLine &line, const QString &invID_SID,
                                       const QString &varietyNum_SID, UpdateUi updateUi, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("cartLine"));
    setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(this);
    // The strip is narrow beside the grid: thin edges leave the text its room.
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(4);
    auto *picture = new NetworkImage(this);
    picture->setFit(NetworkImage::Fit::Cover);
    picture->setFixedSize(56, 56);
    if (AppServices::isInstalled())
        picture->setUrl(PictureAddress::inFolder(QString(), line.value(QStringLiteral("img"))));
    row->addWidget(picture, 1);

    auto *text = new QLabel(line.value(QStringLiteral("product")).toHtmlEscaped() + QStringLiteral("<br><b>")
                                + priceLine(line).toHtmlEscaped() + QStringLiteral("</b>"),
                            this);
    text->setTextFormat(Qt::RichText);
    text->setObjectName(QStringLiteral("cartLineText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    row->addWidget(text, 3);

    auto *qty = new QLabel(quantityText(line), this);
    qty->setTextFormat(Qt::PlainText);
    qty->setObjectName(QStringLiteral("cartLineQty"));
    qty->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 20px;"));
    qty->setAlignment(Qt::AlignCenter);
    row->addWidget(qty, 3);

    auto *del = new QToolButton(this);
    del->setObjectName(QStringLiteral("cartLineDelete"));
    del->setIcon(GlyphIcon::icon(0xF1F8, Theme::danger)); // trash
    del->setToolTip(QStringLiteral("Delete"));
    row->addWidget(del, 1);
    connect(del, &QToolButton::clicked, this, [this, invID_SID, varietyNum_SID, updateUi] {
        IncrementItemVessa().DeleteFullItem(invID_SID, varietyNum_SID, this, [updateUi] {
            if (updateUi)
                updateUi(QString());
        });
    });
}
