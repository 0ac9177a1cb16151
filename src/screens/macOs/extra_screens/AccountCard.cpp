/*
 * Builds one account's card as real child widgets: a round network logo, three text lines and a
 * check glyph, with the frame itself being the click target. The constructor reads every shown
 * value from the JSON record once. The record is kept unchanged so that a left click can hand the
 * whole row back through the tapped signal.
 */
#include "AccountCard.h"

#include "AccountLevel.h"
#include "AppServices.h"
#include "JsonText.h"
#include "NetworkImage.h"
#include "widgets/GlyphIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// Builds a label of the given pixel size. It uses plain-text format, so names or addresses
// containing markup characters show literally, and word wrap, so long addresses take more lines
// instead of widening the card.
QLabel *line(const QString &text, int px, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(px);
    f.setBold(bold);
    label->setFont(f);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

// The object name scopes the style sheet's white rounded border to this frame, so the child labels
// do not inherit it.
AccountCard::AccountCard(const QJsonObject &record, QWidget *parent) : QFrame(parent), m_record(record)
{
    setObjectName(QStringLiteral("accountCard"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#accountCard { background: white; border: 1px solid #ddd; border-radius: 10px; }"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    auto *logo = new NetworkImage(this);
    logo->setFixedSize(60, 60);
    logo->setCircle(true);
    // The logo address is the configured image base, then the COMPANY/ folder, then the record's
    // companyLogo text.
    logo->setUrl(QUrl(services().settings().imageBase + QStringLiteral("COMPANY/") +
                      JsonText::of(record, QStringLiteral("companyLogo"))));
    row->addWidget(logo);

    auto *texts = new QVBoxLayout;
    const QString level = JsonText::of(record, QStringLiteral("accountLevel"));
    texts->addWidget(line(JsonText::of(record, QStringLiteral("Name")), 22, true, this));
    texts->addWidget(line(QStringLiteral("Account Level : ") + AccountLevel::name(level) + QStringLiteral(" , Account Num : ") +
                              JsonText::of(record, QStringLiteral("accNum")),
                          16, false, this));
    texts->addWidget(line(JsonText::of(record, QStringLiteral("addr")), 12, false, this));
    row->addLayout(texts, 1);

    auto *check = new QLabel(this);
    check->setPixmap(GlyphIcon::icon(0xF00C, QColor(0x2e, 0x7d, 0x32), 32).pixmap(32, 32));
    row->addWidget(check);
}

// The base handler runs first so QFrame keeps its usual release handling.
void AccountCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The signal fires only when the left button is released inside the card. A press that drags
    // off the card and is released outside emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(m_record);
}
