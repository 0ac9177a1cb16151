/*
 * Shows a list of photo records one at a time on a black page, with buttons to close, page back
 * and forward, download and share. Each record's img path is joined to the root address to form
 * the photo URL. Its title and date, first lines only, go under a counter in the caption. After
 * construction showPage alone moves m_currentIndex, and it ignores indices outside the list, so
 * paging stops at either end without wrapping. Download fetches the current photo through
 * ImageFileSaver, and share hands its address to the Share callback.
 */
#include "screens/macOs/invoice_screens/dailogs/FullScreenGallery.h"
#include "LongText.h"
#include "PictureAddress.h"

#include "BottomBar.h"
#include "screens/macOs/invoice_screens/dailogs/ImageFileSaver.h"
#include "Navigator.h"
#include "screens/macOs/invoice_screens/dailogs/GalleryPhotoView.h"
#include "widgets/GlyphIcon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// White on the black page, as large as a finger wants it.
void setGlyph(QToolButton *button, char32_t glyph, const QString &tooltip)
{
    button->setIcon(GlyphIcon::icon(glyph, Qt::white));
    button->setIconSize(QSize(28, 28));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    // The arrow keys page the gallery; a focused button would take them.
    button->setFocusPolicy(Qt::NoFocus);
}
} // namespace

// startIndex is clamped into the list: with 5 photos, 9 becomes 4 and -2 becomes 0, and an empty
// list gives 0.
FullScreenGallery::FullScreenGallery(const QJsonArray &photos, int startIndex, const QString &rootAddress, Share share,
                                     QWidget *parent)
    : QWidget(parent), m_photos(photos), m_root(rootAddress), m_share(std::move(share)),
      m_currentIndex(qBound(0, startIndex, qMax(0, int(photos.size()) - 1)))
{
    setAttribute(Qt::WA_StyledBackground, true);
    // A button under the pointer gets a faint light ground, never a white
    // square that would hide its white icon.
    setStyleSheet(QStringLiteral("FullScreenGallery { background: black; } QLabel, QToolButton { color: white; }"
                                 " QToolButton { background: transparent; border: none; padding: 4px; }"
                                 " QToolButton:hover { background: rgba(255, 255, 255, 46); border-radius: 6px; }"
                                 " QToolButton:pressed { background: rgba(255, 255, 255, 80); border-radius: 6px; }"));
    setFocusPolicy(Qt::StrongFocus);
    // The photo fills the page; the buttons and the caption lie over it.
    auto *page = new QGridLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_image = new GalleryPhotoView(this);
    m_image->setObjectName(QStringLiteral("photo"));
    page->addWidget(m_image, 0, 0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 12, 12);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    setGlyph(close, 0xF00D, QStringLiteral("Close")); // xmark
    connect(close, &QToolButton::clicked, this, [this] {
        // The gallery closes only when a Navigator holds this page; otherwise the button does
        // nothing.
        if (auto *nav = Navigator::of(this))
            nav->pop();
    });
    top->addWidget(close);
    top->addStretch(1);
    auto *prev = new QToolButton(this);
    setGlyph(prev, 0xF053, QStringLiteral("Previous")); // chevron-left
    connect(prev, &QToolButton::clicked, this, [this] { showPage(m_currentIndex - 1); });
    auto *next = new QToolButton(this);
    setGlyph(next, 0xF054, QStringLiteral("Next")); // chevron-right
    connect(next, &QToolButton::clicked, this, [this] { showPage(m_currentIndex + 1); });
    auto *save = new QToolButton(this);
    save->setObjectName(QStringLiteral("downloadButton"));
    setGlyph(save, 0xF019, QStringLiteral("Download")); // download
    connect(save, &QToolButton::clicked, this, &FullScreenGallery::download);
    auto *shareButton = new QToolButton(this);
    shareButton->setObjectName(QStringLiteral("shareButton"));
    setGlyph(shareButton, 0xF1E0, QStringLiteral("Share")); // share-nodes
    connect(shareButton, &QToolButton::clicked, this, [this] {
        // Share passes the fully encoded address, not the image data; an empty gallery or a
        // missing callback does nothing.
        if (m_share && !m_photos.isEmpty())
            m_share(addressAt(m_currentIndex));
    });
    top->addWidget(prev);
    top->addWidget(next);
    top->addWidget(save);
    top->addWidget(shareButton);
    page->addLayout(top, 0, 0, Qt::AlignTop);
    // The photo's title and date, each on a line that ends with "…".
    m_position = new ElidingLabel(QString(), this);
    // Three lines fit the counter plus the title and date lines.
    m_position->setMaximumLines(3, false);
    m_position->setObjectName(QStringLiteral("position"));
    m_position->setAlignment(Qt::AlignCenter);
    m_position->setContentsMargins(0, 6, 0, 18);
    // Under the photo's own area, so a tall photo never covers it.
    page->addWidget(m_position, 1, 0, Qt::AlignBottom);
    page->setRowStretch(0, 1);
    showPage(m_currentIndex);
}

QString FullScreenGallery::addressAt(int index) const
{
    // Joins the root address with the record's img path and returns it percent-encoded; callers
    // pass m_currentIndex or an index showPage has checked.
    return PictureAddress::onHost(m_root, m_photos.at(index).toObject().value(QStringLiteral("img")).toString())
        .toString(QUrl::FullyEncoded);
}

QString FullScreenGallery::positionText() const
{
    const QJsonObject p = m_photos.at(m_currentIndex).toObject();
    // For example, the third of five photos with a title and a date gives "3 / 5", then the title,
    // then the date, each on its own line.
    QString text = QString::number(m_currentIndex + 1) + QStringLiteral(" / ") + QString::number(m_photos.size());
    for (const char *key : {"title", "date"}) {
        const QString v = LongText::firstLine(p.value(QLatin1String(key)).toString());
        // An empty title or date adds no line, so the caption can be just the counter.
        if (!v.isEmpty())
            text += QStringLiteral("\n") + v;
    }
    return text;
}

void FullScreenGallery::showPage(int index)
{
    // Rejecting out-of-range indices here is what stops Previous at the first photo and Next at
    // the last.
    if (m_photos.isEmpty() || index < 0 || index >= m_photos.size())
        return;
    m_currentIndex = index;
    m_image->setUrl(QUrl(addressAt(index)));
    m_position->setFullText(positionText());
}

void FullScreenGallery::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The gallery takes focus when shown so the arrow keys reach keyPressEvent without a click
    // first.
    setFocus(Qt::OtherFocusReason);
}

void FullScreenGallery::keyPressEvent(QKeyEvent *event)
{
    // Right and Left page through the photos; other keys go to QWidget for normal handling.
    if (event->key() == Qt::Key_Right)
        showPage(m_currentIndex + 1);
    else if (event->key() == Qt::Key_Left)
        showPage(m_currentIndex - 1);
    else
        QWidget::keyPressEvent(event);
}

void FullScreenGallery::download()
{
    if (m_photos.isEmpty())
        return;
    // The fetch answers later; the QPointer makes the callback do nothing if the gallery is gone
    // by then.
    QPointer<FullScreenGallery> self(this);
    ImageFileSaver::fetch(addressAt(m_currentIndex), this, [self](const QString &path, const QString &) {
        if (!self)
            return;
        // An empty path means the save failed, and saved reports the same outcome.
        BottomBar::show(self, path.isEmpty() ? QStringLiteral("Failed to save image")
                                             : QStringLiteral("Saved to temporary folder"));
        emit self->saved(!path.isEmpty());
    });
}
