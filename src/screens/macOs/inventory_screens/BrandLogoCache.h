#pragma once

#include <QObject>
#include <QPixmap>

// Brand logos for painted cards, through the picture cache: fetched once per
// address when a card first needs one.
class BrandLogoCache : public QObject
{
    Q_OBJECT
public:
    explicit BrandLogoCache(QObject *parent = nullptr);
    // The logo if it has arrived; starts fetching it otherwise.
    QPixmap logo(const QString &fileName);

signals:
    void arrived();
};
