/*
 * Builds the dashboard's "Quick Report" card from a state object's figures. The card is a titled,
 * shadowed white frame holding a two-column grid, where each row is a plain-text label cell and a
 * bold value cell. _buildTableRow appends rows in call order and also records each label/value
 * pair for rows(). The two money rows are added only for account level "1", and the compact flag
 * shrinks the title and cell font sizes.
 */
#include "QuickReport.h"

#include "AppFonts.h"
#include "RecordText.h"
#include "_dashboardHomeState.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel *_buildTableCell(const QString &text, bool bold, int size)
{
    auto *cell = new QLabel(text);
    // Plain text, so values taken from stored records are never read as rich-text markup.
    cell->setTextFormat(Qt::PlainText);
    cell->setAlignment(Qt::AlignCenter);
    QFont f = AppFonts::font(AppFonts::Family::Poppins);
    f.setPixelSize(size);
    f.setBold(bold);
    cell->setFont(f);
    cell->setStyleSheet(QStringLiteral("border: 1px solid #bdbdbd; padding: 4px;"));
    // Mouse selection lets users copy a figure out of the card.
    cell->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return cell;
}
} // namespace

QuickReport::QuickReport(const _dashboardHomeState &state, bool compact, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("quickReport"));
    setStyleSheet(QStringLiteral("QFrame#quickReport { background: white; border-radius: 10px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Quick Report"), this);
    QFont tf = AppFonts::font(AppFonts::Family::Poppins);
    tf.setPixelSize(compact ? 15 : 18);
    tf.setBold(true);
    title->setFont(tf);
    column->addWidget(title);
    m_table = new QGridLayout;
    m_table->setSpacing(0);
    // Equal stretch on both columns gives label and value half the table's width each.
    m_table->setColumnStretch(0, 1);
    m_table->setColumnStretch(1, 1);
    column->addLayout(m_table);
    // The trailing stretch keeps the title and table at the top when the card is taller than its
    // rows.
    column->addStretch(1);

    _buildTableRow(QStringLiteral("Items"), state.productCount, compact);
    _buildTableRow(QStringLiteral("Vendors"), state.vendorCount, compact);
    _buildTableRow(QStringLiteral("Open Orders"), state.openOrderCount, compact);
    if (state.context.accountLevel == QLatin1String("1")) {
        // moneyOrAsStored formats the stored totals as money where it can.
        _buildTableRow(QStringLiteral("Total Due"), RecordText::moneyOrAsStored(state.totalDue), compact);
        _buildTableRow(QStringLiteral("Total Sales "), RecordText::moneyOrAsStored(state.totalSales), compact);
    }
}

void QuickReport::_buildTableRow(const QString &label, const QString &value, bool compact)
{
    // Each call places its cells on the grid's next row, so rows appear in the order the
    // constructor adds them.
    const int row = m_table->rowCount();
    const int size = compact ? 12 : 14;
    m_table->addWidget(_buildTableCell(label, false, size), row, 0);
    m_table->addWidget(_buildTableCell(value, true, size), row, 1);
    // m_rows mirrors the grid's texts in the same order.
    m_rows.append({label, value});
}
