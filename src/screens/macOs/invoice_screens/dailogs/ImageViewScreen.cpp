#include "ImageViewScreen.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "screens/macOs/invoice_screens/dailogs/FullScreenGallery.h"
#include "screens/macOs/invoice_screens/dailogs/ImageFileSaver.h"
#include "JsonText.h"
#include "Navigator.h"
#include "NetworkImage.h"
#include "ProgressIndicator.h"
#include "ShareService.h"
#include "widgets/GlyphIcon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

ImageViewScreen::ImageViewScreen(const QString &accNum, const QString &invID_SID, const QString &udid,
                                 const QString &userNum, const QString &token, QWidget *parent)
    : MainScreenFrame(AccountContext{accNum, {}, {}, userNum, token, {}}, QStringLiteral("Invoice Images"),
                      Page::PushedWithoutRail, parent),
      m_accNum(accNum), m_invId(invID_SID), m_udid(udid), m_userNum(userNum), m_token(token), m_host(new QWidget(this))
{
    m_host->setObjectName(QStringLiteral("imagesPage"));
    m_host->setAttribute(Qt::WA_StyledBackground);
    m_host->setStyleSheet(QStringLiteral("QWidget#imagesPage { background: #f2f2f2; }"));
    auto *hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    setBody(m_host);
    build();
}

QString ImageViewScreen::addressOf(const QJsonObject &photo)
{
    const QString img = photo.value(QStringLiteral("img")).toString();
    return services().settings().apiHostRoot + img;
}

void ImageViewScreen::showEvent(QShowEvent *event)
{
    MainScreenFrame::showEvent(event);
    if (!m_started) {
        m_started = true;
        fetchImages();
    }
}

void ImageViewScreen::resizeEvent(QResizeEvent *event)
{
    MainScreenFrame::resizeEvent(event);
    if (!m_loading && m_columns != (width() > 900 ? 4 : 2))
        build();
}

void ImageViewScreen::fetchImages()
{
    const FormFields fields = {{QStringLiteral("udid"), m_udid},
                               {QStringLiteral("userNum"), m_userNum},
                               {QStringLiteral("token"), m_token},
                               {QStringLiteral("invID_SID"), m_invId},
                               {QStringLiteral("accNum"), m_accNum}};
    ApiClient::post(
        QStringLiteral("invoices/getInvoiceImages.php"), fields, this,
        [this](const ApiReply &r) {
            if (!r.arrived() || (r.isHttp200() && !r.isJson)) {
                m_error = QStringLiteral("Error: ") + r.describeFailure();
            } else if (r.succeeded()) {
                m_photos = r.json.value(QStringLiteral("accData")).toArray();
            } else if (r.isHttp200()) {
                m_error = QStringLiteral("Failed to load images: ") + r.text(QStringLiteral("response"));
            } else {
                m_error = QStringLiteral("Failed to load images: ") + QString::number(r.status());
            }
            m_loading = false;
            build();
            emit loadFinished();
        },
        ApiClient::Timeout::Data);
}

void ImageViewScreen::build()
{
    delete m_body;
    m_body = new QWidget(m_host);
    auto *col = new QVBoxLayout(m_body);
    col->setContentsMargins(12, 14, 12, 14);
    m_host->layout()->addWidget(m_body);
    auto centred = [&](const QString &text) {
        auto *l = new QLabel(text, m_body);
        l->setObjectName(QStringLiteral("messageText"));
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l, 1);
    };
    if (m_loading) {
        col->addWidget(makeCentredProgress(m_body), 1);
        return;
    }
    if (!m_error.isEmpty())
        return centred(m_error);
    if (m_photos.isEmpty())
        return centred(QStringLiteral("No images found"));
    auto *count = new QLabel(QString::number(m_photos.size()) + QStringLiteral(" Photos"), m_body);
    count->setObjectName(QStringLiteral("photoCount"));
    col->addWidget(count);
    col->addSpacing(10);
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    auto *grid = new QWidget;
    auto *g = new QGridLayout(grid);
    g->setSpacing(12);
    m_columns = width() > 900 ? 4 : 2;
    for (int i = 0; i < m_photos.size(); ++i) {
        const QJsonObject p = m_photos[i].toObject();
        auto *tile = new QFrame(grid);
        tile->setObjectName(QStringLiteral("tile_%1").arg(i));
        tile->setStyleSheet(QStringLiteral("QFrame { background: white; border-radius: 12px; }"));
        auto *t = new QVBoxLayout(tile);
        auto *open = new QPushButton(tile);
        open->setFlat(true);
        open->setObjectName(QStringLiteral("openPhoto"));
        auto *picture = new NetworkImage(open);
        picture->setFit(NetworkImage::Fit::Cover);
        picture->setUrl(QUrl(addressOf(p)));
        auto *pl = new QVBoxLayout(open);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->addWidget(picture);
        open->setMinimumHeight(160);
        connect(open, &QPushButton::clicked, this, [this, i] { openFullScreen(i); });
        t->addWidget(open, 1);
        const QString title = p.contains(QStringLiteral("title")) ? p.value(QStringLiteral("title")).toString()
                                                                  : QStringLiteral("Invoice");
        t->addWidget(new QLabel(title + QStringLiteral("   ") + p.value(QStringLiteral("date")).toString(), tile));
        auto *foot = new QHBoxLayout;
        auto *desc = new QLabel(p.value(QStringLiteral("desc")).toString(), tile);
        desc->setStyleSheet(QStringLiteral("color: grey; font-size: 13px;"));
        foot->addWidget(desc, 1);
        auto *share = new QToolButton(tile);
        share->setObjectName(QStringLiteral("shareButton"));
        share->setIcon(GlyphIcon::icon(0xF1E0, QColor(0x42, 0x42, 0x42))); // share-nodes
        share->setIconSize(QSize(20, 20));
        share->setToolTip(QStringLiteral("Share"));
        share->setAutoRaise(true);
        connect(share, &QToolButton::clicked, this, [this, p] { shareFileFromUrl(addressOf(p)); });
        foot->addWidget(share);
        t->addLayout(foot);
        g->addWidget(tile, i / m_columns, i % m_columns);
    }
    scroll->setWidget(grid);
    col->addWidget(scroll, 1);
}

void ImageViewScreen::openFullScreen(int index)
{
    if (auto *nav = Navigator::of(this))
        nav->push(new FullScreenGallery(m_photos, index, services().settings().apiHostRoot,
                                        [self = QPointer<ImageViewScreen>(this)](const QString &address) {
                                            if (self)
                                                self->shareFileFromUrl(address);
                                        }));
}

void ImageViewScreen::shareFileFromUrl(const QString &address)
{
    QPointer<ImageViewScreen> self(this);
    ImageFileSaver::fetch(address, this, [self](const QString &path, const QString &error) {
        if (path.isEmpty() || !ShareService::share(path, QStringLiteral("Shared from Dovrelant"))) {
            DebugLog::write(QStringLiteral("Error sharing image: ") + (error.isEmpty() ? QStringLiteral("share failed") : error));
            if (self && self->isVisible())
                BottomBar::show(self, QStringLiteral("Failed to share image"));
        }
    });
}
