#pragma once

#include "AccountContext.h"

#include <QJsonObject>
#include <QWidget>

class OverlayDialog;
class QTableWidget;
class ScreenLoader;

// The "Products" tab: the brand's products from the main box, with their
// stock as cases/bottles, details and edit.
class ViewVarartiesOfItem : public QWidget
{
    Q_OBJECT
public:
    ViewVarartiesOfItem(const QString &itemNum, const AccountContext &ctx, QWidget *parent = nullptr);

    OverlayDialog *OpenVaraityDetail(const QJsonObject &record, const QSize &windowSize);
    QTableWidget *table() const { return m_table; }
    ScreenLoader *loader() const { return m_loader; }
    static QStringList headers();

private:
    void downloadData(std::function<void()> done);
    QWidget *buildTable();
    void openEdit(const QJsonObject &record);

    QString m_itemNum;
    AccountContext m_ctx;
    QList<QJsonObject> m_rows;
    QTableWidget *m_table = nullptr;
    ScreenLoader *m_loader;
};
