// Cart lines are in the box file when the process has ended: added in the
// very turn the window closes or the program quits, and, once the cart has
// said they are added, whatever ends the process. The program is a second
// process: this test binary started with --quit-child.
#include "MyApp.h"
#include "screens/macOs/invoice_screens/local/InvoiceCartRules.h"
#include "screens/macOs/invoice_screens/local/addItemVessa.h"
#include "screens/macOs/purchase_screens/local/PurchaseCartRules.h"
#include "screens/macOs/purchase_screens/local/addPurchaseItemVessa.h"
#include "vessax.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>

namespace {
const QString orderId = QStringLiteral("4711");

QJsonObject product(int i)
{
    return {{"varietyNum_SID", QString::number(1001 + i)}, {"name", "Rioja"}, {"variety", QString("Reserva %1").arg(i)},
            {"manageStock", "0"}, {"caseqty", "12"}, {"Bottlesize", "750"}};
}

const CartRules &cartOf(const QString &kind)
{
    return kind == QLatin1String("purchase") ? PurchaseCartRules::cart() : InvoiceCartRules::cart();
}

// Adds three lines through the cart's own action; `added` hears of each.
void addThree(const QString &kind, QObject *context, const std::function<void()> &added)
{
    for (int i = 0; i < 3; ++i) {
        const QString variety = QString::number(1001 + i);
        if (kind == QLatin1String("purchase"))
            addPurchaseItemVessa().addItem(orderId, variety, product(i), "2.0", "120.0", "10.0", "0.5", "0", "0.25",
                                           context, [added](bool) { added(); });
        else
            addItemVessa().addItem(orderId, variety, product(i), "2.0", "120.0", "10.0", "0.5", "0", "0.25", context,
                                   [added](InvoiceCartRules::Outcome) { added(); });
    }
}

// --quit-child KIND MODE FOLDER. MODE: "close" closes the main window, "quit"
// quits the application, both in the turn the lines are added; "-open" when
// the box is open before that turn. "crash" ends the process at once, without
// any clean-up, as soon as the cart has said all three lines are added.
int quitChild(char **argv)
{
    const QString kind = QString::fromLatin1(argv[2]);
    const QString mode = QString::fromLatin1(argv[3]);
    if (VessaX::initVestraAt(QString::fromLocal8Bit(argv[4]), vessa::Vessa()).hasError())
        return 3;
    MyApp window(new QLabel(QStringLiteral("cart")));
    window.show();
    int acknowledged = 0;
    auto addAndLeave = [&] {
        addThree(kind, &window, [&] {
            if (++acknowledged == 3 && mode == QLatin1String("crash"))
                std::_Exit(0);
        });
        if (mode.startsWith(QLatin1String("quit")))
            QCoreApplication::quit();
        else if (mode.startsWith(QLatin1String("close")))
            window.close();
    };
    if (mode.endsWith(QLatin1String("-open")))
        cartOf(kind).cartBox().open(&window, [&](bool ok) {
            if (ok)
                QTimer::singleShot(0, &window, addAndLeave);
        });
    else
        QTimer::singleShot(0, &window, addAndLeave);
    return QApplication::exec();
}
} // namespace

class TestCartSurvivesQuit : public QObject
{
    Q_OBJECT

private slots:
    void threeLinesAddedAsTheProgramEndsAreThereAfterARestart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        for (const char *kind : {"invoice", "purchase"}) {
            QTest::addRow("%s: window closes, box open before", kind) << kind << "close-open";
            QTest::addRow("%s: window closes, box opened in that turn", kind) << kind << "close";
            QTest::addRow("%s: quit, box open before", kind) << kind << "quit-open";
            QTest::addRow("%s: the process dies once the lines are added", kind) << kind << "crash";
        }
    }
    void threeLinesAddedAsTheProgramEndsAreThereAfterARestart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--quit-child", kind, mode, dir.path()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        const CartRules &cart = cartOf(kind);
        const bool closedAtQuit = !QFileInfo::exists(dir.filePath(cart.box.toLower() + ".lock"));

        // The restart: the same folder, the client's own cart code.
        vessa::Vessa().init(dir.path().toStdString());
        QObject ctx;
        bool opened = false;
        cart.cartBox().open(&ctx, [&](bool ok) { opened = ok; });
        QTRY_VERIFY(opened);
        const auto lines = cart.linesOf(cart.cartBox().entries(), orderId);
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lines[i].key, qint64(i));
            QCOMPARE(lines[i].line.value("varietyNum_SID"), QString::number(1001 + i));
            QCOMPARE(lines[i].line.value("qty"), QStringLiteral("2.0"));
        }
        bool closed = false;
        vessa::Vessa().box(cart.box.toStdString()).close().onSettled([&] { closed = true; });
        QTRY_VERIFY(closed);
        if (mode != QLatin1String("crash"))
            QVERIFY2(closedAtQuit, "the box was not closed when the program ended");
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc >= 5 && QByteArray(argv[1]) == "--quit-child")
        return quitChild(argv);
    TestCartSurvivesQuit tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_CartSurvivesQuit.moc"
