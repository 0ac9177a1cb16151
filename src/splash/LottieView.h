#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace rlottie {
class Animation;
}

// Plays a Lottie JSON animation from the resources in a loop, scaled to fit
// and centred. It runs only while shown.
class LottieView : public QWidget
{
    Q_OBJECT
public:
    explicit LottieView(const QString &resource, QWidget *parent = nullptr);
    ~LottieView() override;

    bool isLoaded() const { return m_animation != nullptr; }
    size_t frameCount() const;
    size_t currentFrame() const { return m_frame; }
    QImage renderFrame(size_t frame, const QSize &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void advance();

    std::unique_ptr<rlottie::Animation> m_animation;
    QTimer m_timer;
    size_t m_frame = 0;
};
