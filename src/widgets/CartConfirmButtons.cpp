/*
 * Builds the cart's two buttons as children of `owner`, gives them the object names passed in, and
 * stacks Confirm above Checkout in this layout.
 */
#include "CartConfirmButtons.h"

#include "GlyphIcon.h"

CartConfirmButtons::CartConfirmButtons(const QString &confirmName, const QString &checkoutName, QWidget *owner)
{
    m_confirm = new QPushButton(GlyphIcon::icon(0xF00C, QColor(0x2e, 0x7d, 0x32)), QStringLiteral("Confirm"), owner);
    m_confirm->setObjectName(confirmName);
    // Confirm starts hidden; only Checkout shows at first.
    m_confirm->hide();
    m_checkout = new QPushButton(GlyphIcon::icon(0xF543, GlyphIcon::barColour()), QStringLiteral("Checkout"), owner);
    m_checkout->setObjectName(checkoutName);
    addWidget(m_confirm);
    addWidget(m_checkout);
}
