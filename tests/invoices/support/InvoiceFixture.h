/*
 * Starts a StandinProcess server, signs the demo user in and gives the tests a ready
 * AccountContext plus helpers that each post one form to a server endpoint. start must run first,
 * because every helper sends userNum, accNum and token from m_account, and start fills m_account
 * only once the server is up and signIn has answered. Each helper picks values out of the JSON
 * reply and returns an empty value when the reply lacks them, so callers check what they get.
 */
#pragma once

#include "AccountContext.h"
#include "StandinProcess.h"
#include "TestServices.h"

#include "PrefKeys.h"
#include "Preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <vessa/vessa.h>

// Header only: each test program includes it.
// A stand-in with the demo data, the demo user signed in on account 1001,
// the client's services and box store in folders of the test's own.
class InvoiceFixture
{
public:
    bool start(const QStringList &args = {QStringLiteral("--demo")});
    StandinProcess &server() { return m_server; }
    const AccountContext &account() const { return m_account; }

    // A new open invoice for a customer of the account; its id.
    QString createInvoice(const QString &custId);
    QString firstCustomerId(const QString &custType = QStringLiteral("Retailer"));
    QList<QJsonObject> products();
    // The invoice's total on the server: the sum of the lines it holds.
    QString invoiceTotal(const QString &invId);

    static QList<QJsonObject> objects(const QJsonValue &array);

private:
    StandinProcess m_server;
    std::unique_ptr<TestServices> m_env;
    QTemporaryDir m_store;
    AccountContext m_account;
};


// Returns false at once if the server does not start, leaving m_env, the store and m_account
// untouched. Otherwise m_account is always filled, and success depends only on the second value
// from signIn being non-empty.
inline bool InvoiceFixture::start(const QStringList &args)
{
    if (!m_server.start(args))
        return false;
    // TestServices is built from hostRoot, which is only asked for once the server has started.
    m_env = std::make_unique<TestServices>(m_server.hostRoot());
    // This udid is the same "test-udid" that every helper below sends with its posts.
    services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
    // The vessa home path is set only once per process, so a later fixture in the same process
    // keeps the first store folder rather than its own m_store.
    if (!vessa::Vessa().homePath())
        vessa::Vessa().init(m_store.path().toStdString());
    const auto who = m_server.signIn(QStringLiteral("demo@dovrelant.test"));
    m_account = {QStringLiteral("1001"), QStringLiteral("Dovrelant Cellars"), QStringLiteral("Demo User"), who.first,
                 who.second, QStringLiteral("1")};
    return !who.second.isEmpty();
}

// Qt turns a value that is not an array into an empty array, and an element that is not an object
// into an empty QJsonObject, so this never fails and may return empty objects.
inline QList<QJsonObject> InvoiceFixture::objects(const QJsonValue &array)
{
    QList<QJsonObject> out;
    for (const auto &v : array.toArray())
        out.append(v.toObject());
    return out;
}

// Posts the full download and returns the id of the first customer, in reply order, whose custType
// matches and whose custStatus is "1". Returns an empty string when none matches.
inline QString InvoiceFixture::firstCustomerId(const QString &custType)
{
    const QJsonObject r = m_server.post(QStringLiteral("downloadAllData.php"),
                                        {{"userNum", m_account.userNum}, {"accNum", m_account.accNum},
                                         {"token", m_account.token}, {"action", "1"}, {"udid", "test-udid"}, {"type", "0"}});
    for (const auto &c : objects(r.value("customersData")))
        if (c.value("custType").toString() == custType && c.value("custStatus").toString() == "1")
            return c.value("custId_SID").toString();
    return {};
}

inline QString InvoiceFixture::createInvoice(const QString &custId)
{
    const QJsonObject r = m_server.post(QStringLiteral("invoices/createInvoice.php"),
                                        {{"userNum", m_account.userNum}, {"accNum", m_account.accNum},
                                         {"token", m_account.token}, {"custId_SID", custId}, {"udid", "test-udid"},
                                         {"invType", "I"}, {"salerep", m_account.userName}});
    // newInvID goes through toVariant, so a number in the reply comes back as text just like a
    // string does.
    return r.value("newInvID").toVariant().toString();
}

inline QList<QJsonObject> InvoiceFixture::products()
{
    // Returns every object under varatiesData of the sync reply, unfiltered. initTestCase of the
    // confirm tests picks sellable ones from it.
    return objects(m_server
                       .post(QStringLiteral("customSync/syncvaratiesAll.php"),
                             {{"userNum", m_account.userNum}, {"accNum", m_account.accNum}, {"token", m_account.token},
                              {"udid", "test-udid"}})
                       .value("varatiesData"));
}

inline QString InvoiceFixture::invoiceTotal(const QString &invId)
{
    const QJsonObject r = m_server.post(QStringLiteral("invoices/getInvoiceStatus.php"),
                                        {{"userNum", m_account.userNum}, {"accNum", m_account.accNum},
                                         {"token", m_account.token}, {"action", "1"}, {"udid", "test-udid"},
                                         {"invID_SID", invId}});
    // Takes totalBal from the first element of accData. An empty or absent array gives an empty
    // string, because value(0) then yields an empty object.
    return objects(r.value("accData")).value(0).value("totalBal").toString();
}
