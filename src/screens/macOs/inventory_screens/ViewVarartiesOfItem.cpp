/*
 * Lists the products of one item. A ScreenLoader reads the varieties list from the main box and
 * keeps only the records whose itemNum_SID matches. It then builds a read-only table with seven
 * text columns and an actions column. Each row's info button opens a details overlay holding an
 * Edit Details button; that button and the row's edit button both push an EditVaratiy screen for
 * the record. Cells show only the first line of their text, and a stock that cannot be converted
 * shows a dash.
 */
#include "ViewVarartiesOfItem.h"
#include "LongText.h"

#include "EditVaratiy.h"
#include "JsonText.h"
#include "Navigator.h"
#include "OverlayDialog.h"
#include "ScreenLoader.h"
#include "functions/ConversionFunctions.h"
#include "functions/QtyConversionError.h"
#include "support/CatalogueData.h"
#include "widgets/DetailsDialog.h"
#include "widgets/GlyphIcon.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Icon colour shared by the row buttons and the dialog button.
const QColor iconGrey(0x44, 0x44, 0x44);

// A cell shows the field when it is text, and stays empty otherwise, so one
// bad record never hides the products after it.
QString cell(const QJsonObject &r, const char *key)
{
    return JsonText::isText(r, QLatin1String(key)) ? r.value(QLatin1String(key)).toString() : QString();
}

QString stock(const QJsonObject &r)
{
    // Bottles on hand and the case quantity become the stock text; a QtyConversionError shows a
    // dash instead of ending the table build.
    try {
        return ConversionFunctions::QtyViewFromBottles(cell(r, "onhand"), cell(r, "caseqty"));
    } catch (const QtyConversionError &) {
        return QStringLiteral("—");
    }
}
} // namespace

ViewVarartiesOfItem::ViewVarartiesOfItem(const QString &itemNum, const AccountContext &ctx, QWidget *parent)
    : QWidget(parent), m_itemNum(itemNum), m_ctx(ctx)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_loader = new ScreenLoader([this](ScreenLoader::Done done) { downloadData(done); }, [this] { return buildTable(); });
    l->addWidget(m_loader);
}

QStringList ViewVarartiesOfItem::headers()
{
    // Eight headers for the eight columns: seven text cells and Actions.
    return {QStringLiteral("#itemNum"), QStringLiteral("Name"),  QStringLiteral("vintage"), QStringLiteral("type"),
            QStringLiteral("Bottle"),   QStringLiteral("stock"), QStringLiteral("caseqty"), QStringLiteral("Actions")};
}

void ViewVarartiesOfItem::downloadData(std::function<void()> done)
{
    CatalogueData::readMainBox({QStringLiteral("varieties")}, this, [this, done](const CatalogueData::Lists &lists) {
        // With no varieties list, done is still called and the table is built from whatever m_rows
        // holds.
        if (const auto &all = lists.value(QStringLiteral("varieties")))
            for (const QJsonObject &v : *all)
                if (JsonText::of(v, QStringLiteral("itemNum_SID")) == m_itemNum)
                    m_rows.append(v);
        done();
    });
}

QWidget *ViewVarartiesOfItem::buildTable()
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    // Spacing and header font follow the window height, e.g. a 900 px window gives 18 px above the
    // table and a 10 px font, since 900 / 100 = 9 is raised to the minimum of 10.
    col->addSpacing(window()->height() * 2 / 100);
    m_table = new QTableWidget(int(m_rows.size()), 8);
    m_table->setObjectName(QStringLiteral("productTable"));
    m_table->setHorizontalHeaderLabels(headers());
    QFont hf = m_table->horizontalHeader()->font();
    hf.setBold(true);
    hf.setPixelSize(std::max(10, window()->height() / 100));
    m_table->horizontalHeader()->setFont(hf);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row's buttons capture their record by value, so a handler keeps its own copy.
    for (int i = 0; i < m_rows.size(); ++i) {
        const QJsonObject &r = m_rows[i];
        const QStringList cells = {cell(r, "ItemNumberAssigned"), cell(r, "variety"), cell(r, "vintage"),
                                   cell(r, "ltype"),              cell(r, "Bottlesize"), stock(r),
                                   cell(r, "caseqty")};
        for (int c = 0; c < cells.size(); ++c)
            m_table->setItem(i, c, new QTableWidgetItem(LongText::firstLine(cells[c])));
        auto *actions = new QWidget;
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(5);
        auto *info = new QPushButton(GlyphIcon::icon(0xF05A, iconGrey), QStringLiteral("info"));
        info->setObjectName(QStringLiteral("info"));
        auto *edit = new QPushButton(GlyphIcon::icon(0xF044, iconGrey), QStringLiteral("edit"));
        edit->setObjectName(QStringLiteral("edit"));
        row->addWidget(info);
        row->addWidget(edit);
        // Column 7 holds the buttons, after the seven text cells in columns 0 to 6.
        m_table->setCellWidget(i, 7, actions);
        connect(info, &QPushButton::clicked, this, [this, r] { OpenVaraityDetail(r, window()->size()); });
        connect(edit, &QPushButton::clicked, this, [this, r] { openEdit(r); });
    }
    col->addWidget(m_table, 1);
    return page;
}

void ViewVarartiesOfItem::openEdit(const QJsonObject &record)
{
    if (auto *nav = Navigator::of(this))
        nav->push(new EditVaratiy(m_ctx, m_itemNum, JsonText::forField(record, QStringLiteral("varietyNum_SID")), record));
}

OverlayDialog *ViewVarartiesOfItem::OpenVaraityDetail(const QJsonObject &record, const QSize &windowSize)
{
    // Each pair is a label and the record key whose value it shows; the dialog title is the
    // record's name.
    const DetailsDialog details = DetailsDialog::make(
        QStringLiteral("productDetails"), JsonText::of(record, QStringLiteral("name")), record,
        {{QStringLiteral("Item Name :"), QStringLiteral("name")},
         {QStringLiteral("Name :"), QStringLiteral("variety")},
         {QStringLiteral("vintage :"), QStringLiteral("vintage")},
         {QStringLiteral("Type :"), QStringLiteral("ltype")},
         {QStringLiteral("Bottle size :"), QStringLiteral("Bottlesize")},
         {QStringLiteral("Case qty :"), QStringLiteral("caseqty")},
         {QStringLiteral("Alcohol :"), QStringLiteral("alcohol")},
         {QStringLiteral("Bottle Price:"), QStringLiteral("priceBottle")},
         {QStringLiteral("Case Price :"), QStringLiteral("priceCase")},
         {QStringLiteral("Top Volume Case Price :"), QStringLiteral("priceTvCase")},
         {QStringLiteral("Top Volume Bottle Price :"), QStringLiteral("priceTvBottle")},
         {QStringLiteral("High Volume Case Price :"), QStringLiteral("priceHvCase")},
         {QStringLiteral("High Volume Bottle Price :"), QStringLiteral("priceHvBottle")},
         {QStringLiteral("WareHouse Location :"), QStringLiteral("warehouseLocation")},
         {QStringLiteral("barcodecase :"), QStringLiteral("barcodecase")},
         {QStringLiteral("barcodebottle :"), QStringLiteral("barcodebottle")}},
        windowSize);
    OverlayDialog *dialog = details.dialog;
    auto *editDetails = new QPushButton(GlyphIcon::icon(0xF044, iconGrey), QStringLiteral("Edit Details"));
    editDetails->setObjectName(QStringLiteral("editDetails"));
    // Sixteen rows fill the box at every size; under it, before Close, the
    // button is in view without scrolling.
    dialog->body()->insertWidget(dialog->body()->count() - 1, editDetails, 0, Qt::AlignHCenter);
    // The dialog is accepted before the edit screen is pushed, so the overlay does not stay over
    // it.
    connect(editDetails, &QPushButton::clicked, this, [this, dialog, record] {
        dialog->accept();
        openEdit(record);
    });
    dialog->open(this);
    return dialog;
}
