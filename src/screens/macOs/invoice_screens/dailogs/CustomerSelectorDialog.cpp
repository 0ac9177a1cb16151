/*
 * Filters a customer list by name and shows the result as tappable rows of name and address. Each
 * edit of the search field overwrites the page-owned list behind m_shown, then rebuilds the rows
 * from it. A tap marks the dialog busy and hands the matching customer and the dialog to the
 * create callback, which can lift the busy state through setBusy. The dialog deletes itself once
 * it finishes.
 */
#include "CustomerSelectorDialog.h"

#include "JsonText.h"
#include "ProgressIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QList<QJsonObject> CustomerSelectorDialog::search(const QList<QJsonObject> &all, const QString &text)
{
    // The match is a case-insensitive substring match on name: "an" finds "Dana" and "ANNA", and
    // an empty text keeps every customer.
    const QString needle = text.toLower();
    QList<QJsonObject> out;
    for (const auto &c : all)
        if (JsonText::of(c, QStringLiteral("name")).toLower().contains(needle))
            out.append(c);
    return out;
}

CustomerSelectorDialog::CustomerSelectorDialog(const QList<QJsonObject> &all, QList<QJsonObject> *shown, Create create,
                                               QWidget *parent)
    : OverlayDialog(parent), m_all(all), m_shown(shown), m_create(std::move(create))
{
    setDismissOnTapOutside(true);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Select Customer"), panel());
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    body()->addLayout(titleRow);

    auto *content = new QWidget(panel());
    content->setFixedSize(500, 300);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(content);
    m_search->setPlaceholderText(QStringLiteral("Search customer..."));
    col->addWidget(m_search);
    col->addSpacing(10);
    m_progress = makeCentredProgress(content);
    m_progress->hide();
    col->addWidget(m_progress);
    m_rows = new QListWidget(content);
    m_rows->setObjectName(QStringLiteral("customerRows"));
    col->addWidget(m_rows, 1);
    body()->addWidget(content);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    body()->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    // The search result is written through to the page's list before the rebuild, so the page
    // keeps the last filter after the dialog closes.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        *m_shown = search(m_all, text);
        rebuild();
    });
    connect(m_rows, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (m_busy) // one tap, one invoice
            return;
        const int row = m_rows->row(item);
        // The row number doubles as the index into *m_shown, because rebuild adds one item per
        // entry in order; rows outside it do nothing.
        if (row < 0 || row >= m_shown->size())
            return;
        // Busy is set before the callback runs and is left on; only a setBusy(false) call lifts
        // it.
        setBusy(true);
        if (m_create)
            m_create(m_shown->at(row), this);
    });
    // The dialog frees itself after any close, so an opener must not keep its pointer past
    // finished.
    connect(this, &OverlayDialog::finished, this, &QObject::deleteLater);
    rebuild();
}

void CustomerSelectorDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_progress->setVisible(busy);
}

void CustomerSelectorDialog::rebuild()
{
    m_rows->clear();
    for (const auto &c : *m_shown) {
        auto t = [&](const char *k) { return JsonText::of(c, QString::fromLatin1(k)); };
        // An empty part still adds its space: an empty addr2 turns "12 Oak St", "", "Town" into
        // "12 Oak St  Town".
        const QString address = QStringList{t("addr"), t("addr2"), t("city"), t("st"), t("zip")}.join(QLatin1Char(' '));
        m_rows->addItem(t("name") + QStringLiteral("\n") + address);
    }
}
