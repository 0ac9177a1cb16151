/*
 * Shows an invoice's photos as a grid of tiles. The first show posts for the list, and every state
 * change rebuilds the page body: progress, an error, "No images found", or the count and the grid.
 * A tile opens a FullScreenGallery pushed on the navigator, or asks to share. Sharing saves the
 * photo through ImageFileSaver before ShareService takes it.
 */
#include "ImageViewScreen.h"
#include "PictureAddress.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "screens/macOs/invoice_screens/dailogs/FullScreenGallery.h"
#include "screens/macOs/invoice_screens/dailogs/ImageFileSaver.h"
#include "JsonText.h"
#include "Navigator.h"
#include "ProgressIndicator.h"
#include "ShareService.h"
#include "Toast.h"
#include "screens/macOs/invoice_screens/dailogs/PhotoTileGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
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
    // Called while m_loading is still true, so the page shows the progress indicator until the
    // reply arrives.
    setBody(m_host);
    build();
}

QString ImageViewScreen::addressOf(const QJsonObject &photo)
{
    const QString img = photo.value(QStringLiteral("img")).toString();
    // The photo's "img" value is made into a full address on the API host, in fully encoded form,
    // for both the tiles and sharing.
    return PictureAddress::onHost(img).toString(QUrl::FullyEncoded);
}

void ImageViewScreen::showEvent(QShowEvent *event)
{
    MainScreenFrame::showEvent(event);
    // Only the first show fetches, so coming back from the gallery keeps the loaded list instead
    // of asking again.
    if (!m_started) {
        m_started = true;
        fetchImages();
    }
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
            // A reply that never arrived, or a 200 whose body is not JSON, is a transport failure.
            // A success takes "accData"; if that is missing it gives an empty array and "No images
            // found". Any other 200 shows the server's "response" text, and a non-200 shows its
            // status code.
            if (!r.arrived() || (r.isHttp200() && !r.isJson)) {
                m_error = QStringLiteral("Error: ") + r.describeFailure();
            } else if (r.succeeded()) {
                m_photos = r.json.value(QStringLiteral("accData")).toArray();
            } else if (r.isHttp200()) {
                m_error = QStringLiteral("Failed to load images: ") + r.text(QStringLiteral("response"));
            } else {
                m_error = QStringLiteral("Failed to load images: ") + QString::number(r.status());
            }
            // Loading is cleared before build so the rebuild shows the result; loadFinished fires
            // after it, so listeners already see the new body.
            m_loading = false;
            build();
            emit loadFinished();
        },
        ApiClient::Timeout::Data);
}

void ImageViewScreen::build()
{
    // Each build throws away the whole previous body; m_body is null on the first call, where
    // delete does nothing.
    delete m_body;
    m_body = new QWidget(m_host);
    auto *col = new QVBoxLayout(m_body);
    col->setContentsMargins(12, 14, 12, 14);
    m_host->layout()->addWidget(m_body);
    auto centred = [&](const QString &text) {
        auto *l = new QLabel(text, m_body);
        l->setTextFormat(Qt::PlainText); // the server's message as it stands
        l->setObjectName(QStringLiteral("messageText"));
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l, 1);
    };
    if (m_loading) {
        col->addWidget(makeCentredProgress(m_body), 1);
        return;
    }
    // Returns are ordered so loading outranks an error, and an error outranks an empty list.
    if (!m_error.isEmpty())
        return centred(m_error);
    if (m_photos.isEmpty())
        return centred(QStringLiteral("No images found"));
    auto *count = new QLabel(QString::number(m_photos.size()) + QStringLiteral(" Photos"), m_body);
    count->setObjectName(QStringLiteral("photoCount"));
    col->addWidget(count);
    col->addSpacing(10);
    // Painted and fetched as seen: an invoice of thousands of photos costs
    // the window what is on screen.
    QList<QUrl> addresses;
    QList<PhotoTileGrid::Tile> tiles;
    addresses.reserve(m_photos.size());
    tiles.reserve(m_photos.size());
    for (const QJsonValue &v : std::as_const(m_photos)) {
        const QJsonObject p = v.toObject();
        addresses << QUrl(addressOf(p));
        // A photo without a title is an "Invoice" on its tile.
        const QJsonValue given = p.value(QStringLiteral("title"));
        // Only a string title is used; a missing or non-string one shows as "Invoice". A missing
        // date or description gives an empty string.
        tiles << PhotoTileGrid::Tile{given.isString() ? given.toString() : QStringLiteral("Invoice"),
                                     p.value(QStringLiteral("date")).toString(), p.value(QStringLiteral("desc")).toString()};
    }
    auto *grid = new PhotoTileGrid(m_body);
    grid->setObjectName(QStringLiteral("photoTiles"));
    grid->setTiles(addresses, tiles);
    connect(grid, &PhotoTileGrid::opened, this, &ImageViewScreen::openFullScreen);
    connect(grid, &PhotoTileGrid::shareRequested, this,
            [this, grid](int i) { shareFileFromUrl(grid->url(i).toString(QUrl::FullyEncoded)); });
    col->addWidget(grid, 1);
}

void ImageViewScreen::openFullScreen(int index)
{
    // With no navigator above this screen, opening a tile does nothing.
    if (auto *nav = Navigator::of(this))
        nav->push(new FullScreenGallery(m_photos, index, services().settings().apiHostRoot,
                                        [self = QPointer<ImageViewScreen>(this)](const QString &address) {
                                            // The gallery can outlive this screen on the
                                            // navigator's stack, so the share is dropped once the
                                            // screen is destroyed.
                                            if (self)
                                                self->shareFileFromUrl(address);
                                        }));
}

void ImageViewScreen::shareFileFromUrl(const QString &address)
{
    QPointer<ImageViewScreen> self(this);
    ImageFileSaver::fetch(address, this, [self](const QString &path, const QString &error) {
        // An empty path (a failed save) and a refused share take the same failure path; the log
        // falls back to "share failed" when the saver gave no reason.
        if (path.isEmpty() || !ShareService::share(path, QStringLiteral("Shared from Dovrelant"))) {
            DebugLog::write(QStringLiteral("Error sharing image: ") + (error.isEmpty() ? QStringLiteral("share failed") : error));
            // The bar appears only while this screen is visible, so a share that fails from the
            // gallery above it is only logged.
            if (self && self->isVisible())
                BottomBar::show(self, QStringLiteral("Failed to share image"));
            return;
        }
        // The desktop's sharing is the clipboard, which says nothing itself.
        if (self)
            Toast::success(self, QStringLiteral("Image copied, ready to paste"));
    });
}
