/*
 * Shows the invoice rows as a six-column, read-only table. Each line row has a product, quantity,
 * price, taxes, total and an action cell; quantity and taxes are flat buttons, and the action cell
 * holds edit and delete tool buttons. Every button emits a signal carrying its own line's JSON, so
 * the screen acts on the line without tracking rows. Totals rows have no buttons: the label goes
 * in the taxes column and the figure under "Total".
 */
#include "screens/macOs/invoice_screens/InvoiceLinesTable.h"
#include "LongText.h"
#include "RecordText.h"

#include "widgets/GlyphIcon.h"

#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

namespace {
QPushButton *textButton(const QString &text, QWidget *parent)
{
    // The button shows `RecordText::onButton` of the text, which `cellText` returns as it is
    // shown.
    auto *b = new QPushButton(RecordText::onButton(text), parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

InvoiceLinesTable::InvoiceLinesTable(const QList<InvoiceDetailsState::Row> &rows, QWidget *parent)
    : QTableWidget(int(rows.size()), 6, parent)
{
    setObjectName(QStringLiteral("linesTable"));
    setHorizontalHeaderLabels({QStringLiteral("Product"), QStringLiteral("orderQty"), QStringLiteral("price"),
                               QStringLiteral("Taxes"), QStringLiteral("Total"), QStringLiteral("Action")});
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A line is acted on through its buttons; a selected cell would only lay
    // the highlight behind a button's dark text.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    for (int i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        if (r.isTotals) {
            // The label stands in the taxes column, its figure under "Total".
            setItem(i, 3, new QTableWidgetItem(LongText::firstLine(r.product)));
            // The tax totals row carries `taxes` and the grand row carries `total`, so whichever
            // is not empty becomes the figure.
            setItem(i, 4, new QTableWidgetItem(r.taxes.isEmpty() ? r.total : r.taxes));
            continue;
        }
        setItem(i, 0, new QTableWidgetItem(LongText::firstLine(r.product)));
        auto *qty = textButton(r.qty, this);
        // The lambda captures the line by value, so the click still reports its own line, whatever
        // `rows` holds later.
        connect(qty, &QPushButton::clicked, this, [this, line = r.line] { emit quantityTapped(line); });
        setCellWidget(i, 1, qty);
        setItem(i, 2, new QTableWidgetItem(r.price));
        auto *tax = textButton(r.taxes, this);
        connect(tax, &QPushButton::clicked, this, [this, line = r.line] { emit taxesTapped(line); });
        setCellWidget(i, 3, tax);
        setItem(i, 4, new QTableWidgetItem(r.total));
        auto *actions = new QWidget(this);
        auto *row = new QHBoxLayout(actions);
        row->setContentsMargins(0, 0, 0, 0);
        auto *edit = new QToolButton(actions);
        edit->setObjectName(QStringLiteral("editLine"));
        edit->setIcon(GlyphIcon::icon(0xF303, QColor(0x42, 0x42, 0x42))); // pencil
        edit->setToolTip(QStringLiteral("Change quantity"));
        connect(edit, &QToolButton::clicked, this, [this, line = r.line] { emit editTapped(line); });
        auto *del = new QToolButton(actions);
        del->setObjectName(QStringLiteral("deleteLine"));
        del->setIcon(GlyphIcon::icon(0xF1F8, QColor(0xc6, 0x28, 0x28))); // trash
        del->setToolTip(QStringLiteral("Delete"));
        connect(del, &QToolButton::clicked, this, [this, line = r.line] { emit deleteTapped(line); });
        row->addWidget(edit);
        row->addWidget(del);
        setCellWidget(i, 5, actions);
    }
}

// A button in the cell wins over an item. A cell with neither, such as columns 0 to 2 of a totals
// row, gives an empty string.
QString InvoiceLinesTable::cellText(int row, int column) const
{
    if (auto *b = qobject_cast<QPushButton *>(cellWidget(row, column)))
        return b->text();
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}
