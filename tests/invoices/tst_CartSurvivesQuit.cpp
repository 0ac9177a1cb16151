// Cart lines added in the very turn the window closes (or the program quits)
// are in the box file when the process has ended. The program is a second
// process: this test binary started with --quit-child.
#include "MyApp.h"
#include "screens/macOs/invoice_screens/local/InvoiceCartBox.h"
#include "screens/macOs/invoice_screens/local/addItemVessa.h"
#include "vessax.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Child and parent use the same invoice id, so the parent finds the lines the child added.
const QString invoiceId = QStringLiteral("4711");

// A minimal product whose varietyNum_SID matches the variety id passed to addItem for the same i.
QJsonObject product(int i)
{
    return {{"varietyNum_SID", QString::number(1001 + i)}, {"name", "Rioja"}, {"variety", QString("Reserva %1").arg(i)},
            {"manageStock", "0"}, {"caseqty", "12"}, {"Bottlesize", "750"}};
}

// --quit-child MODE FOLDER. MODE: "close" closes the main window, "quit"
// quits the application; "-open" when the box is open before that turn.
int quitChild(char **argv)
{
    // argv[2] and argv[3] exist because main calls this only when argc is at least 4.
    const QString mode = QString::fromLatin1(argv[2]);
    // Exit code 3 makes the parent's check for exit code 0 fail when the store cannot be set up.
    if (VessaX::initVestraAt(QString::fromLocal8Bit(argv[3]), vessa::Vessa()).hasError())
        return 3;
    MyApp window(new QLabel(QStringLiteral("cart")));
    window.show();
    // The three adds, without callbacks, and the close or quit all happen in one event-loop turn.
    // The parent then expects all three lines in the box file.
    auto addThreeAndLeave = [&] {
        for (int i = 0; i < 3; ++i)
            addItemVessa().addItem(invoiceId, QString::number(1001 + i), product(i), "2.0", "120.0", "10.0", "0.5", "0",
                                   "0.25", &window, {});
        if (mode.startsWith(QLatin1String("quit")))
            QCoreApplication::quit();
        else
            window.close();
    };
    // In the "-open" modes the adds wait until the box has opened. Otherwise they run in the first
    // turn, before this code has opened the box.
    if (mode.endsWith(QLatin1String("-open")))
        InvoiceCartBox::open(&window, [&](bool ok) {
            if (ok)
                QTimer::singleShot(0, &window, addThreeAndLeave);
        });
    else
        QTimer::singleShot(0, &window, addThreeAndLeave);
    return QApplication::exec();
}
} // namespace

class TestCartSurvivesQuit : public QObject
{
    Q_OBJECT

private slots:
    void threeLinesAddedAsTheProgramEndsAreThereAfterARestart_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("window closes, box open before") << "close-open";
        QTest::newRow("window closes, box opened in that turn") << "close";
        QTest::newRow("quit, box open before") << "quit-open";
    }
    void threeLinesAddedAsTheProgramEndsAreThereAfterARestart()
    {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--quit-child", mode, dir.path()});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        // Checked now, before this process opens the same folder itself.
        const bool closedAtQuit = !QFileInfo::exists(dir.filePath("mylocalinvoiceitems.lock"));

        // The restart: the same folder, the client's own cart code.
        vessa::Vessa().init(dir.path().toStdString());
        QObject ctx;
        bool opened = false;
        InvoiceCartBox::open(&ctx, [&](bool ok) { opened = ok; });
        QTRY_VERIFY(opened);
        const auto lines = InvoiceCartRules::linesOf(InvoiceCartBox::entries(), invoiceId);
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Keys 0, 1 and 2 in add order show the three adds became three entries, none
            // overwritten.
            QCOMPARE(lines[i].key, qint64(i));
            QCOMPARE(lines[i].line.varietyId(), QString::number(1001 + i));
            QCOMPARE(lines[i].line.value("qty"), QStringLiteral("2.0"));
        }
        bool closed = false;
        // The box is closed before the temporary folder is removed at the end of the row.
        vessa::Vessa().box(InvoiceCartBox::name.toStdString()).close().onSettled([&] { closed = true; });
        QTRY_VERIFY(closed);
        // Checked last, so the lines are verified and the box is closed again before this failure
        // is reported.
        QVERIFY2(closedAtQuit, "the box was not closed when the program ended");
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Both roles share one binary, and the QApplication is created first in either case.
    if (argc >= 4 && QByteArray(argv[1]) == "--quit-child")
        return quitChild(argv);
    TestCartSurvivesQuit tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_CartSurvivesQuit.moc"
