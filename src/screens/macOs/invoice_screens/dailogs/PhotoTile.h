#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

class QLabel;
class QToolButton;
class QVariantAnimation;
class ProgressIndicator;

// One photo of the invoice images grid, 0.78 times as wide as it is high: the
// photo covering the upper part, fading in when it arrives, with a strip that
// darkens towards its foot carrying the title at the left and the date at the
// right; under it the description and a share button. A tap anywhere but the
// share button opens the photo.
class PhotoTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal widthToHeight = 0.78;

    PhotoTile(const QUrl &photo, const QString &title, const QString &date, const QString &description,
              QWidget *parent = nullptr);

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

    // In the tile's coordinates, for tests.
    QRect photoRect() const;
    QRect stripRect() const;
    QString title() const { return m_title; }
    QString date() const { return m_date; }
    QToolButton *shareButton() const { return m_share; }
    bool hasPhoto() const { return !m_photo.isNull(); }

signals:
    void opened();
    void shareRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QUrl m_url;
    QString m_title, m_date, m_descriptionText;
    QPixmap m_photo;
    bool m_failed = false;
    qreal m_opacity = 0;
    QLabel *m_description;
    QToolButton *m_share;
    ProgressIndicator *m_progress;
    QVariantAnimation *m_fade;
};
