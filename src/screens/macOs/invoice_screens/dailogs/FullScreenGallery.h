/*
 * Keeps the photo array, a start index, the root address and a share callback from whoever opens
 * it. showPage moves the current index, and the photo is shown through the view that photoView
 * exposes. The saved signal reports whether a save worked.
 */
#pragma once

#include <QJsonArray>
#include <QWidget>
#include <functional>

class QLabel;
class GalleryPhotoView;

// The photos one at a time on black, with save and share.
class FullScreenGallery : public QWidget
{
    Q_OBJECT
public:
    using Share = std::function<void(const QString &address)>;
    // Share is handed in by the caller; ImageViewScreen's callback holds only a QPointer to the
    // screen, so it does nothing once that screen is gone.
    FullScreenGallery(const QJsonArray &photos, int startIndex, const QString &rootAddress, Share share,
                      QWidget *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    QString positionText() const;
    GalleryPhotoView *photoView() const { return m_image; }
    void showPage(int index);
    void download();

signals:
    void saved(bool ok);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString addressAt(int index) const;

    QJsonArray m_photos;
    QString m_root;
    Share m_share;
    int m_currentIndex;
    GalleryPhotoView *m_image;
    class ElidingLabel *m_position;
};
