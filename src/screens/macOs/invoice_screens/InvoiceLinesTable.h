#pragma once

#include "screens/macOs/invoice_screens/InvoiceDetailsState.h"

#include <QTableWidget>

// The lines of the invoice details with their quantity, tax and action cells.
class InvoiceLinesTable : public QTableWidget
{
    Q_OBJECT
public:
    InvoiceLinesTable(const QList<InvoiceDetailsState::Row> &rows, QWidget *parent = nullptr);

    // Column texts of a row, for the totals rows and for tests.
    QString cellText(int row, int column) const;

signals:
    void quantityTapped(const QJsonObject &line);
    void taxesTapped(const QJsonObject &line);
    void editTapped(const QJsonObject &line);
    void deleteTapped(const QJsonObject &line);
};
