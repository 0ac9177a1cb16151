/*
 * A one-field category form that either adds a category or renames one identified by its
 * categoryNum_SID. submit goes through a SubmitGate: when press declines, nothing happens. The
 * post goes to updateCatName.php or addnewCat.php. After a success the whole catalogue downloads
 * again before the gate ends and the result shows in the bottom bar. An add empties the field
 * afterwards, while a rename keeps the new name shown.
 */
#include "CategoryNameForm.h"

#include "ApiClient.h"
#include "BottomBar.h"
#include "ProgressIndicator.h"
#include "RecordText.h"
#include "ValidatedField.h"
#include "screens/macOs/inventory_screens/support/CatalogueData.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CategoryNameForm::CategoryNameForm(const AccountContext &ctx, Mode mode, const QString &heading, const QString &name,
                                   const QString &categoryNum, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_mode(mode), m_categoryNum(categoryNum), m_name(new ValidatedField(QStringLiteral("Category Name"))),
      m_submit(new QPushButton(QStringLiteral("Submit")))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    // An empty heading leaves the form without a title label.
    if (!heading.isEmpty()) {
        auto *title = new QLabel(heading);
        title->setTextFormat(Qt::PlainText);
        QFont f = title->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.8);
        title->setFont(f);
        column->addWidget(title);
    }
    m_name->setObjectName(QStringLiteral("categoryName"));
    m_name->setText(name);
    // Any non-empty text passes, including text made only of spaces.
    m_name->setValidator([](const QString &t) { return t.isEmpty() ? QStringLiteral("Please Category name") : QString(); });
    column->addWidget(m_name);
    column->addSpacing(24);
    auto *indicator = new ProgressIndicator;
    indicator->setObjectName(QStringLiteral("formProgress"));
    column->addWidget(indicator, 0, Qt::AlignHCenter);
    m_gate = std::make_unique<SubmitGate>(indicator);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    column->addWidget(m_submit, 0, Qt::AlignLeft);
    column->addStretch();
    connect(m_submit, &QPushButton::clicked, this, &CategoryNameForm::submit);
}

void CategoryNameForm::submit()
{
    if (!m_gate->press())
        return;
    // The id is checked before the name, so a rename with no id reports the missing id even when
    // the name is empty.
    if (isRename() && RecordText::isMissingId(m_categoryNum)) {
        // Without its id the server cannot tell which category to rename.
        m_gate->ended();
        BottomBar::show(this, QStringLiteral("This category has no id, so it cannot be renamed."));
        return;
    }
    if (!m_name->validate())
        return;
    FormFields fields = ApiClient::sessionFields(m_ctx);
    fields.append({QStringLiteral("catName"), m_name->text()});
    // categoryNum_SID is sent only for renames; an add sends the session fields and catName alone.
    if (isRename())
        fields.append({QStringLiteral("categoryNum_SID"), m_categoryNum});
    m_gate->sent();
    // The mode alone chooses the script, so the same fields reach either the add or the rename
    // endpoint.
    const QString script = isRename() ? QStringLiteral("inventory/updateCatName.php") : QStringLiteral("inventory/addnewCat.php");
    ApiClient::post(script, fields, this, [this](const ApiReply &reply) {
        // The indicator goes when the answer comes; the button stays shut
        // until the download is over and the field is cleared.
        if (!reply.succeeded()) {
            m_gate->ended();
            return;
        }
        m_gate->answered();
        // The success message waits until CatalogueData::fullDownload calls back, and only that
        // callback ends the gate.
        CatalogueData::fullDownload(m_ctx, this, [this] {
            m_gate->ended();
            if (isRename()) {
                BottomBar::show(this, QStringLiteral("Category Updated Successfully"));
            } else {
                // Only an add clears the field and its message, ready for the next category to be
                // typed.
                m_name->setText(QString());
                m_name->clearMessage();
                BottomBar::show(this, QStringLiteral("Category Added Successfully"));
            }
        });
    });
}
