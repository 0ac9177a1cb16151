#pragma once

#include <QStyledItemDelegate>

class BrandLogoCache;

// The brand card, painted: logo above (three shares), the name and the info
// and edit buttons below (two shares).
class itemsTreeView : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Area { None, Logo, Info, Edit };
    itemsTreeView(BrandLogoCache *logos, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static Area hitTest(const QRect &cell, const QPoint &pos);
    static QRect cardRect(const QRect &cell);
    static QRect logoRect(const QRect &cell);
    static QRect infoRect(const QRect &cell);
    static QRect editRect(const QRect &cell);
    void setNamePixelSize(int px) { m_namePx = px; }

private:
    BrandLogoCache *m_logos;
    int m_namePx = 12;
};
