#include "NetworkImage.h"

#include "StandardFolders.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
QNetworkAccessManager &imageManager()
{
    static QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager;
        const QString dir = StandardFolders::cache();
        if (!dir.isEmpty()) {
            auto *cache = new QNetworkDiskCache(m);
            cache->setCacheDirectory(dir + QStringLiteral("/images"));
            cache->setMaximumCacheSize(200LL * 1024 * 1024);
            m->setCache(cache);
        }
        return m;
    }();
    return *manager;
}
} // namespace

NetworkImage::NetworkImage(QWidget *parent) : QWidget(parent) {}

void NetworkImage::setUrl(const QUrl &url)
{
    m_url = url;
    m_pixmap = QPixmap();
    update();
    if (!url.isValid())
        return;
    const quint64 request = ++m_request;
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = imageManager().get(req);
    QPointer<NetworkImage> self(this);
    QObject::connect(reply, &QNetworkReply::finished, reply, [self, reply, request] {
        reply->deleteLater();
        if (!self || self->m_request != request)
            return;
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        QPixmap pix;
        if (pix.loadFromData(reply->readAll())) {
            self->m_pixmap = pix;
            self->update();
            emit self->pictureLoaded();
        }
    });
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    if (m_circle) {
        QPainterPath clip;
        const qreal side = qMin(area.width(), area.height());
        clip.addEllipse(QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side));
        p.setClipPath(clip);
    }
    if (m_pixmap.isNull()) {
        p.fillRect(area, QColor(0xee, 0xee, 0xee));
        return;
    }
    const QSizeF scaled = QSizeF(m_pixmap.size())
                              .scaled(area.size(), m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2, scaled.width(),
                        scaled.height());
    p.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
}
