#include "SearchField.h"

#include "GlyphIcon.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionFrame>

namespace {
// The field's frame, an antialiased rounded outline as wide as the field,
// costs more to draw than the text on every keystroke's repaint; it is
// alike at every key, so it is drawn once per look and size and blitted.
class FramePixmapStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        const QPaintDevice *device = painter->device();
        if (element != PE_PanelLineEdit || !frame || !device || option->rect.isEmpty()
            || painter->deviceTransform().type() > QTransform::TxTranslate) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const qreal ratio = device->devicePixelRatioF();
        const QString key = QStringLiteral("searchframe:%1x%2@%3:%4:%5:%6:%7:%8")
                                .arg(option->rect.width())
                                .arg(option->rect.height())
                                .arg(ratio)
                                .arg(uint(option->state))
                                .arg(option->palette.cacheKey())
                                .arg(frame->lineWidth)
                                .arg(frame->midLineWidth)
                                .arg(int(option->direction));
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            QStyleOptionFrame at(*frame);
            at.rect.moveTopLeft(QPoint(0, 0));
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
            p.end();
            QPixmapCache::insert(key, pixmap);
        }
        painter->drawPixmap(option->rect.topLeft(), pixmap);
    }

    // The common style looks the clear button up in the icon theme on disk
    // and decodes its pictures again for every field made (tens of
    // milliseconds on the window's thread as a screen is built): a glyph
    // like the field's other icon, made once.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        if (icon != SP_LineEditClearButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        if (m_clear.isNull())
            m_clear = GlyphIcon::icon(0xF057, QColor(0x75, 0x75, 0x75)); // circle-xmark
        return m_clear;
    }

private:
    mutable QIcon m_clear;
};

QStyle *framePixmapStyle()
{
    // One for every field, gone with the application.
    static QPointer<FramePixmapStyle> style;
    if (!style) {
        style = new FramePixmapStyle;
        style->setParent(qApp);
    }
    return style;
}
} // namespace

SearchField::SearchField(const QString &hint, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchField"));
    setStyle(framePixmapStyle());
    setPlaceholderText(hint);
    setClearButtonEnabled(true);
    addAction(GlyphIcon::icon(0xF002, QColor(0x75, 0x75, 0x75)), QLineEdit::LeadingPosition); // magnifying-glass
}
