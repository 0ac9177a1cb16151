#pragma once

#include <QSqlDatabase>

#include <random>

// Fills an empty database with the demo data set: users and accounts, a
// catalogue, customers, vendors, tax regions, invoices and purchase orders in
// every status, drivers, routes and staff attendance. The same seed always
// gives the same data.
class DemoDataGenerator
{
public:
    struct Scale
    {
        int brands;
        int productsPerBrand;
        int customers;
        int vendors;
        int openInvoices;      // statuses 1, 2, 6, 7, 8, 9
        int completedInvoices; // status 3
        int purchaseOrders;
    };

    static Scale demoScale();
    static Scale largeScale(double times = 1);
    static Scale smallAccountScale();

    explicit DemoDataGenerator(QSqlDatabase db, quint32 seed = 20250115);

    // Does nothing when the database already has users. Runs in one
    // transaction. `times` sizes the large data set (brands and so products,
    // customers, orders, the report's staff); vendors stay as they are.
    void fill(bool large, double times = 1);

private:
    void addUsersAndAccounts();
    void addAccount(qint64 accNum, const Scale &scale);

    int pick(int n); // 0 .. n-1
    double between(double lo, double hi);
    template<typename T, size_t N>
    const T &oneOf(const T (&list)[N]) { return list[pick(int(N))]; }

    QSqlDatabase m_db;
    std::mt19937 m_rng;
};
