#pragma once

#include <QListView>
#include <QStringList>

class QScrollBar;

// One row of pill-shaped chips that picks one record of a list (a customer,
// a vendor): painted, never a widget per chip, so thousands cost one call.
// The row is 38 high with 12 between chips, 10 at the sides and 20 above and
// below; it scrolls sideways (wheel, or the thin bar under the chips) and the
// bar never takes height from the chips. Labels are drawn exactly as given:
// no "&" is taken for a shortcut. The selected chip is dark with white text,
// every other one white with dark text. A tap selects its chip and reports it.
class ChipRow : public QListView
{
    Q_OBJECT
public:
    static constexpr int chipHeight = 38;
    static constexpr int gap = 12;
    static constexpr int sideMargin = 10;
    static constexpr int verticalMargin = 20;

    explicit ChipRow(QWidget *parent = nullptr);

    void setLabels(const QStringList &labels);
    int count() const;
    QString label(int index) const;

    // -1 lights no chip.
    void setSelected(int index);
    int selected() const { return m_selected; }

    // In viewport coordinates, for tests and for hit testing.
    QRect chipRect(int index) const;
    // The chip at a viewport position, -1 for none (a gap, the margins).
    int chipAt(const QPoint &viewportPos) const;
    // Scrolls so that the chip is in view.
    void showChip(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tapped(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeBar();
    void finishLayout();

    class Model;
    class Delegate;
    Model *m_model;
    QScrollBar *m_bar; // mirrors the view's own hidden horizontal bar
    int m_selected = -1;
    int m_pressed = -1;
};
