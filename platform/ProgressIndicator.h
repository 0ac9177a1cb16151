#pragma once

#include <QWidget>

class QVariantAnimation;

// The spinning circle shown while something loads.
class ProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressIndicator(QWidget *parent = nullptr, int diameter = 36);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_spin;
    int m_diameter;
    int m_angle = 0;
};

// A progress indicator centred in a widget of its own.
QWidget *makeCentredProgress(QWidget *parent = nullptr);
