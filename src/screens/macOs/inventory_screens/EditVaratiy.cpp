/*
 * Pushed screen that builds a VarietyForm for one product inside a ScreenLoader with no download
 * step, and pops itself from the navigator once the form reports a save.
 */
#include "EditVaratiy.h"

#include "Navigator.h"
#include "ScreenLoader.h"
#include "VarietyForm.h"

EditVaratiy::EditVaratiy(const AccountContext &ctx, const QString &itemNum, const QString &varietyNum,
                         const QJsonObject &record, QWidget *parent)
    : MainScreenFrame(ctx, QStringLiteral("Edit Product Details"), Page::Pushed, parent), m_loader(nullptr)
{
    // getInventory: the flags come from the record the form was opened with.
    m_loader = new ScreenLoader({}, [this, ctx, itemNum, varietyNum, record]() -> QWidget * {
        auto *f = new VarietyForm(ctx, itemNum, varietyNum, record);
        connect(f, &VarietyForm::saved, this, [this] {
            if (auto *nav = Navigator::of(this))
                nav->pop();
        });
        return f;
    });
    setBody(m_loader);
}

VarietyForm *EditVaratiy::form() const
{
    // Null until the loader has built its content, or when that content is not a VarietyForm.
    return qobject_cast<VarietyForm *>(m_loader->content());
}
