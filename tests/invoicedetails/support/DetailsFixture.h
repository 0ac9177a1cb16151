#pragma once

#include "AccountContext.h"
#include "AppServices.h"
#include "DemoRecords.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "ScreenLoader.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <memory>

// Header only. A demo stand-in, the demo user signed in on account 1001 as an
// administrator, a window with a screen stack, and invoices made to measure.
class DetailsFixture
{
public:
    bool start()
    {
        if (!m_server.start())
            return false;
        m_env = std::make_unique<TestServices>(m_server.hostRoot());
        services().preferences().setString(PrefKeys::userUDID, QStringLiteral("test-udid"));
        services().preferences().setString(PrefKeys::chatId, QStringLiteral("-1001234567890"));
        const auto who = m_server.signIn(QStringLiteral("demo@dovrelant.test"));
        account = {QStringLiteral("1001"), QStringLiteral("Dovrelant Cellars"), QStringLiteral("Demo User"), who.first,
                   who.second, QStringLiteral("1")};
        // Fetched after account is filled, so the request already carries the session fields.
        m_products = post(QStringLiteral("customSync/syncvaratiesAll.php"), {}).value(QStringLiteral("varatiesData")).toArray();
        // Every varieties read answers at once with this cached array, whatever ids it asks for.
        // The lambda captures this, so the fixture must outlive any screen that reads through it.
        InvoiceCollaborators::varietiesReader() = [this](const QObject *, const QStringList &,
                                                         std::function<void(const QJsonArray &)> done) {
            done(m_products);
        };
        // Window and navigator are sized to 1400 by 900. The tile grid test counts its four
        // columns at that width.
        window.resize(1400, 900);
        nav.resize(1400, 900);
        window.show();
        // Returns false when sign-in gave no token or the product list came back empty.
        return !who.second.isEmpty() && !m_products.isEmpty();
    }

    StandinProcess &server() { return m_server; }
    const QJsonArray &products() const { return m_products; }

    // The account's session fields first, then the given ones.
    QJsonObject post(const QString &script, const StandinProcess::Fields &more)
    {
        // Sends action "1" with every request. The caller's fields are appended after the session
        // fields in order, which is the key order the tests check.
        StandinProcess::Fields f = {{"userNum", account.userNum}, {"accNum", account.accNum},
                                    {"token", account.token}, {"udid", "test-udid"}, {"action", "1"}};
        return m_server.post(script, f + more);
    }

    void setAlerts(bool on) { services().preferences().setBool(PrefKeys::enableAlerts, on); }

    // A new open invoice with lines of the given bottle counts.
    QString invoiceWithLines(const QList<int> &bottles)
    {
        return DemoRecords::invoiceWithLines(m_server, account, m_products, bottles);
    }

    QJsonObject header(const QString &inv)
    {
        // Both header and lines call the same script; header takes the first entry of invData,
        // lines takes accData.
        return post(QStringLiteral("/invoices/getInvoiceItems.php"), {{"invID_SID", inv}})
            .value(QStringLiteral("invData")).toArray().first().toObject();
    }
    QJsonArray lines(const QString &inv)
    {
        return post(QStringLiteral("/invoices/getInvoiceItems.php"), {{"invID_SID", inv}}).value(QStringLiteral("accData")).toArray();
    }

    // Opens the details over a fresh stack and waits for the first load.
    ViewInvoiceDetails *open(const QString &inv, const QString &level = QStringLiteral("1"))
    {
        // The level is set on a copy, so account keeps its own level for later calls.
        AccountContext ctx = account;
        ctx.accountLevel = level;
        auto *screen = new ViewInvoiceDetails(ctx, inv);
        nav.replaceStack(screen);
        // The wait's result is dropped here. Tests that need the load to have ended call
        // waitLoaded themselves.
        waitLoaded(screen);
        return screen;
    }
    static bool waitLoaded(ViewInvoiceDetails *screen, int ms = 10000)
    {
        // Polls until the screen's loader stops loading, for up to ms. Returns false on timeout.
        return QTest::qWaitFor([&] { return !screen->loader()->isLoading(); }, ms);
    }

    AccountContext account;
    QWidget window;
    // Declared after window, so window is constructed first and its address is valid when nav is
    // built.
    Navigator nav{&window};

private:
    StandinProcess m_server;
    std::unique_ptr<TestServices> m_env;
    QJsonArray m_products;
};
