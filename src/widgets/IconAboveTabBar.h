#pragma once

#include <QTabBar>

// A tab bar whose tabs stand each icon above its title, both centred.
class IconAboveTabBar : public QTabBar
{
public:
    explicit IconAboveTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent *event) override;

private:
    // Where a tab's icon and title go inside its rectangle; paint and size share it.
    struct Parts
    {
        QRect icon;
        QRect title;
    };
    Parts partsOf(const QRect &tab) const;
    static constexpr int padding = 6;
    static constexpr int gap = 4;
};
