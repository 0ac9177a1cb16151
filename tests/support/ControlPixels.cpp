#include "ControlPixels.h"

#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {
// Smoothed edges blend into the ground; only the body of a stroke or a fill
// keeps the colour, within this much per channel.
constexpr int slack = 6;
// The smallest control (a status dot) covers about a hundred pixels; fewer
// than this are smoothed edges of text that happen to match the colour.
constexpr int smallest = 40;

bool near(QRgb a, const QColor &b)
{
    return qAbs(qRed(a) - b.red()) <= slack && qAbs(qGreen(a) - b.green()) <= slack
           && qAbs(qBlue(a) - b.blue()) <= slack;
}
} // namespace

QImage ControlPixels::picture(QWidget *widget)
{
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Grabs follow the screen's pixel ratio; presses go in widget coordinates.
    if (image.size() != widget->size())
        image = image.scaled(widget->size());
    return image;
}

QList<ControlPixels::Blob> ControlPixels::blobs(const QImage &picture, const QRect &within, const QColor &colour,
                                                int bridge)
{
    const QRect area = within & picture.rect();
    const int w = area.width(), h = area.height();
    QList<Blob> out;
    if (w <= 0 || h <= 0)
        return out;
    QList<char> hit(qsizetype(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(area.top() + y));
        for (int x = 0; x < w; ++x)
            hit[qsizetype(y) * w + x] = near(line[area.left() + x], colour) ? 1 : 0;
    }
    QList<QPoint> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (hit[qsizetype(y) * w + x] != 1)
                continue;
            Blob blob;
            int left = x, right = x, top = y, bottom = y;
            hit[qsizetype(y) * w + x] = 2;
            stack = {QPoint(x, y)};
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                ++blob.pixels;
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
                for (int dy = -bridge; dy <= bridge; ++dy)
                    for (int dx = -bridge; dx <= bridge; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || hit[qsizetype(ny) * w + nx] != 1)
                            continue;
                        hit[qsizetype(ny) * w + nx] = 2;
                        stack.append(QPoint(nx, ny));
                    }
            }
            blob.box = QRect(QPoint(left, top), QPoint(right, bottom)).translated(area.topLeft());
            out.append(blob);
        }
    // The parts of one glyph (a pen over a square) lie side by side: patches
    // whose boxes come within `bridge` of each other are one control.
    for (bool merged = true; merged;) {
        merged = false;
        for (qsizetype i = 0; i < out.size() && !merged; ++i)
            for (qsizetype j = i + 1; j < out.size() && !merged; ++j)
                if (out[i].box.adjusted(-bridge, -bridge, bridge, bridge).intersects(out[j].box)) {
                    out[i].box |= out[j].box;
                    out[i].pixels += out[j].pixels;
                    out.removeAt(j);
                    merged = true;
                }
    }
    out.removeIf([](const Blob &b) { return b.pixels < smallest; });
    return out;
}

std::optional<ControlPixels::Blob> ControlPixels::pick(const QList<Blob> &found, Pick how)
{
    // Best first.
    const auto before = [how](const Blob &a, const Blob &b) {
        switch (how) {
        case Pick::Lowest: return a.box.center().y() > b.box.center().y();
        case Pick::Largest: return a.pixels > b.pixels;
        case Pick::Rightmost:
        case Pick::SecondFromRight: break;
        }
        return a.box.center().x() > b.box.center().x();
    };
    QList<Blob> order = found;
    std::stable_sort(order.begin(), order.end(), before);
    const int at = how == Pick::SecondFromRight ? 1 : 0;
    return order.size() > at ? std::optional<Blob>(order.at(at)) : std::nullopt;
}
