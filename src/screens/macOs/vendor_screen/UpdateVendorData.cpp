/*
 * Builds the update page around a VendorForm: the three session values become an AccountContext
 * for both the frame and the form, the form is filled from the record, and a saved form pops this
 * page.
 */
#include "UpdateVendorData.h"

#include "Navigator.h"
#include "VendorForm.h"

namespace {
AccountContext sessionOf(const QString &accNum, const QString &userNum, const QString &token)
{
    AccountContext ctx;
    ctx.accNum = accNum;
    ctx.userNum = userNum;
    ctx.token = token;
    return ctx;
}
} // namespace

UpdateVendorData::UpdateVendorData(const QString &vendorID_SID, const QString &accNum, const QString &userNum,
                                   const QString &token, const QJsonObject &record, QWidget *parent)
    : MainScreenFrame(sessionOf(accNum, userNum, token), QStringLiteral("Update Vendor"), Page::PushedWithoutRail,
                      parent),
      m_vendorId(vendorID_SID), m_form(new VendorForm(sessionOf(accNum, userNum, token), vendorID_SID))
{
    m_form->fill(record);
    setBody(m_form);
    connect(m_form, &VendorForm::saved, this, [this] {
        // Pops only when this page is on top, so a page pushed over it is never the one removed.
        if (Navigator *nav = Navigator::of(this); nav && nav->current() == this)
            nav->pop();
    });
}
