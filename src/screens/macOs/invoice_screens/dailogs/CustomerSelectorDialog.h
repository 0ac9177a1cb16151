#pragma once

#include "OverlayDialog.h"

#include <QJsonObject>
#include <QList>
#include <functional>

class QLineEdit;
class QListWidget;
class QWidget;

// "Select Customer": the page's shown customers, a search over all of them
// by name, and one tap that starts one invoice.
class CustomerSelectorDialog : public OverlayDialog
{
    Q_OBJECT
public:
    // `shown` belongs to the page and keeps the last search's result.
    using Create = std::function<void(const QJsonObject &customer, CustomerSelectorDialog *dialog)>;
    CustomerSelectorDialog(const QList<QJsonObject> &all, QList<QJsonObject> *shown, Create create,
                           QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QListWidget *rows() const { return m_rows; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    static QList<QJsonObject> search(const QList<QJsonObject> &all, const QString &text);

private:
    void rebuild();

    QList<QJsonObject> m_all;
    QList<QJsonObject> *m_shown;
    Create m_create;
    bool m_busy = false;
    QLineEdit *m_search;
    QListWidget *m_rows;
    QWidget *m_progress;
};
