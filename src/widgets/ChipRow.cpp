#include "ChipRow.h"
#include "LongText.h"

#include "Theme.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <utility>

namespace {
constexpr int textSide = 20; // from the border to the text
constexpr int border = 2;
constexpr int longestText = 320; // a longer name ends with "…"
const QColor dark = Theme::ink;

// The chip in its item's visual rectangle, the gap after it left out:
// painting and hit testing both place it with this.
QRect chipIn(const QRect &item, int chipWidth)
{
    return QRect(item.topLeft(), QSize(chipWidth, ChipRow::chipHeight));
}

QFont chipFont(QFont f)
{
    f.setBold(true);
    f.setPixelSize(16);
    return f;
}
} // namespace

class ChipRow::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    QStringList labels;
    mutable QList<int> widths; // of each chip without its gap, -1 until measured
    QFont font;

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(labels.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && index.row() < labels.size())
            return labels.at(index.row());
        return {};
    }
    void reset(const QStringList &l)
    {
        beginResetModel();
        labels = l;
        widths = QList<int>(labels.size(), -1);
        endResetModel();
    }
    int widthOf(int row) const
    {
        if (row < 0 || row >= widths.size())
            return 0;
        if (widths[row] < 0)
            widths[row] = qMin(QFontMetrics(font).horizontalAdvance(LongText::firstLine(labels.at(row))), longestText)
                          + 2 * (textSide + border);
        return widths[row];
    }
    void setFont(const QFont &f)
    {
        font = chipFont(f);
        widths.fill(-1);
    }
};

class ChipRow::Delegate : public QStyledItemDelegate
{
public:
    Delegate(ChipRow *row, Model *model) : QStyledItemDelegate(row), m_row(row), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const bool last = index.row() == m_model->rowCount({}) - 1;
        return QSize(m_model->widthOf(index.row()) + (last ? 0 : gap), chipHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool lit = index.row() == m_row->selected();
        const QRect chip = chipIn(option.rect, m_model->widthOf(index.row()));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(dark, border));
        p->setBrush(lit ? dark : QColor(Qt::white));
        const QRectF pill = QRectF(chip).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0);
        p->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p->setFont(m_model->font);
        p->setPen(lit ? QColor(Qt::white) : dark);
        // Plain drawText: no mnemonic handling, so "&" stays a letter.
        const QRect text = chip.adjusted(border + textSide, 0, -(border + textSide), 0);
        p->drawText(text, Qt::AlignCenter, LongText::elided(QFontMetrics(m_model->font), m_model->labels.at(index.row()), text.width()));
        p->restore();
    }

private:
    ChipRow *m_row;
    Model *m_model;
};

ChipRow::ChipRow(QWidget *parent) : QListView(parent), m_model(new Model(this)), m_bar(new QScrollBar(Qt::Horizontal, this))
{
    m_model->setFont(font());
    setModel(m_model);
    setItemDelegate(new Delegate(this, m_model));
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setSpacing(0);
    setUniformItemSizes(false);
    // Every chip's width is its label shaped (a few microseconds each), and a
    // row of twenty thousand customers would hold the window for a fifth of a
    // second: the chips are laid out a batch per turn instead.
    setLayoutMode(QListView::Batched);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    setFixedHeight(chipHeight + 2 * verticalMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("ChipRow { background: transparent; }"));

    // The view's own bar stays hidden, so it can never take the chips' height;
    // this one lives in the margin under them.
    m_bar->setObjectName(QStringLiteral("chipScrollBar"));
    m_bar->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:horizontal { background: #bdbdbd; border-radius: 3px; min-width: 40px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }"));
    QScrollBar *own = horizontalScrollBar();
    connect(own, &QScrollBar::rangeChanged, this, [this, own](int min, int max) {
        m_bar->setRange(min, max);
        m_bar->setPageStep(own->pageStep());
        m_bar->setVisible(max > min);
    });
    connect(own, &QScrollBar::valueChanged, m_bar, &QScrollBar::setValue);
    connect(m_bar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    m_bar->hide();
    placeBar();
}

void ChipRow::setLabels(const QStringList &labels)
{
    m_model->reset(labels);
    if (m_selected >= labels.size())
        m_selected = -1;
}

int ChipRow::count() const
{
    return int(m_model->labels.size());
}

QString ChipRow::label(int index) const
{
    return m_model->labels.value(index);
}

void ChipRow::setSelected(int index)
{
    m_selected = index >= 0 && index < count() ? index : -1;
    viewport()->update();
}

QRect ChipRow::chipRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const_cast<ChipRow *>(this)->finishLayout();
    return chipIn(visualRect(m_model->index(index)), m_model->widthOf(index));
}

void ChipRow::finishLayout()
{
    // While batches remain, the chips after them have no place and the scroll
    // range is that of the chips laid out so far: the rest is laid out at once.
    if (count() > 0 && !rectForIndex(m_model->index(count() - 1)).isValid()) {
        setLayoutMode(QListView::SinglePass);
        doItemsLayout();
        setLayoutMode(QListView::Batched);
        updateGeometries(); // the scroll range of the whole row
    }
}

int ChipRow::chipAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || !chipIn(visualRect(index), m_model->widthOf(index.row())).contains(pos))
        return -1;
    return index.row();
}

void ChipRow::showChip(int index)
{
    if (index < 0 || index >= count())
        return;
    finishLayout();
    scrollTo(m_model->index(index));
}

QSize ChipRow::sizeHint() const
{
    return QSize(400, chipHeight + 2 * verticalMargin);
}

QSize ChipRow::minimumSizeHint() const
{
    return QSize(2 * sideMargin, chipHeight + 2 * verticalMargin);
}

void ChipRow::mousePressEvent(QMouseEvent *event)
{
    finishLayout(); // the view finds no item under a point until its batches are done
    QListView::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton ? chipAt(event->position().toPoint()) : -1;
}

void ChipRow::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() != Qt::LeftButton)
        return;
    const int at = chipAt(event->position().toPoint());
    if (at < 0 || at != pressed)
        return;
    setSelected(at);
    emit tapped(at);
}

void ChipRow::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    viewport()->setCursor(chipAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ChipRow::wheelEvent(QWheelEvent *event)
{
    // The row only scrolls sideways: an ordinary wheel turn moves it too.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const QPoint d = pixels.isNull() ? angle : pixels;
    const int step = qAbs(d.x()) > qAbs(d.y()) ? d.x() : d.y();
    QScrollBar *own = horizontalScrollBar();
    own->setValue(own->value() - step);
    event->accept();
}

void ChipRow::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    placeBar();
}

void ChipRow::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_model->setFont(font());
        scheduleDelayedItemsLayout();
    }
}

void ChipRow::placeBar()
{
    m_bar->setGeometry(sideMargin, verticalMargin + chipHeight + (verticalMargin - 6) / 2, qMax(0, width() - 2 * sideMargin),
                       6);
}
