#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <optional>

class QWidget;

// Finds a painted control the way a user does: by its colour in a picture of
// what is on screen, never by asking the code that drew it where it put it.
// A blob is a patch of pixels of one colour (a little slack for smoothing);
// pixels up to `bridge` apart join, so the strokes of one glyph make one blob.
namespace ControlPixels {
struct Blob
{
    QRect box;
    int pixels = 0;
};

QList<Blob> blobs(const QImage &picture, const QRect &within, const QColor &colour, int bridge = 3);

// The widget as it is on screen, in its own coordinates.
QImage picture(QWidget *widget);

// Which of the blobs in an item is the control.
enum class Pick { Rightmost, SecondFromRight, Lowest, Largest };
// Null when the item holds no such blob.
std::optional<Blob> pick(const QList<Blob> &found, Pick how);
} // namespace ControlPixels
