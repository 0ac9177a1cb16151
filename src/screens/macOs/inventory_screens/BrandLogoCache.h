#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>

// Brand logos for painted cards, fetched once per address when a card first
// needs one.
class BrandLogoCache : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The logo if it has arrived; starts fetching it otherwise.
    QPixmap logo(const QString &fileName);

signals:
    void arrived();

private:
    QHash<QString, QPixmap> m_logos;
    QSet<QString> m_asked;
};
