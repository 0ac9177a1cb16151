/*
 * Builds a static, top-aligned column on a white background: a red icon, a denial message, the
 * app's own version beside the one the server sent, and advice lines. The screen has no buttons or
 * other way forward.
 */
#include "UpdateAppScreen.h"

#include "AppServices.h"
#include "widgets/GlyphIcon.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Makes one centred, wrapping line with 10 px margins at the given pixel size; an empty colour
// leaves the style's default.
QLabel *line(const QString &text, int px, const QString &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text makes any markup in the server's version show literally instead of being
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(10, 10, 10, 10);
    QFont f = label->font();
    f.setPixelSize(px);
    label->setFont(f);
    if (!colour.isEmpty())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}
} // namespace

UpdateAppScreen::UpdateAppScreen(QString appversion, QWidget *parent) : QWidget(parent), m_appversion(std::move(appversion))
{
    setObjectName(QStringLiteral("updateAppScreen"));
    // A plain QWidget paints a style-sheet background only with this attribute; the id selector
    // keeps the white off the child labels.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#updateAppScreen { background: white; }"));
    auto *column = new QVBoxLayout(this);
    // Lines take the column's whole width and centre their text; a label held
    // to its own hint would wrap into a narrow column.
    column->setAlignment(Qt::AlignTop);

    auto *icon = new QLabel(this);
    icon->setContentsMargins(10, 10, 10, 10);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(GlyphIcon::icon(GlyphIcon::regular(0xF057), QColor(0xd3, 0x2f, 0x2f), 180).pixmap(180, 180)); // circle-xmark
    column->addWidget(icon);
    column->addWidget(line(QStringLiteral("Access Denied"), 35, QStringLiteral("#d32f2f"), this));
    column->addWidget(line(QStringLiteral("Please Update App to Latest Version"), 15, QStringLiteral("#ffa000"), this));
    auto *ours = line(QStringLiteral("Your App Version is : ") + services().settings().appVersion, 15, QString(), this);
    // The two version lines carry object names so they can be looked up by name.
    ours->setObjectName(QStringLiteral("appVersionLine"));
    column->addWidget(ours);
    auto *theirs = line(QStringLiteral("Server App Version is : ") + m_appversion, 15, QString(), this);
    theirs->setObjectName(QStringLiteral("serverVersionLine"));
    column->addWidget(theirs);
    column->addWidget(line(QStringLiteral("please make sure these two version should be equal to each other. if your app "
                                          "version is lower then server app version then plese update it from store"),
                           12, QStringLiteral("black"), this));
    column->addWidget(line(QStringLiteral("If both version are same please contact support!"), 10, QStringLiteral("black"), this));
}
