#include "HeapTuning.h"
#include "ControlGate.h"
#include "DemoDataGenerator.h"
#include "PurchaseReceiving.h"
#include "DemoPictures.h"
#include "Schema.h"
#include "StandinOptions.h"
#include "StandinServer.h"
#include "StandinState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT end the event loop, so the database is closed and the
// temporary files are removed.
void installSignalHandlers(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// The database holds every account's data and the sign-in records: only its
// owner may read it. A file left by an older build is tightened too.
void keepOwnerOnly(const QString &dbPath)
{
    for (const char *suffix : {"", "-wal", "-shm"}) {
        QFile file(dbPath + QLatin1String(suffix));
        if (file.exists())
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// The secret that control requests must carry: given through the
// environment (setup.sh does), or made here and printed for whoever started
// the server. Nothing when it is given but cannot travel in a header.
std::optional<QByteArray> controlSecret()
{
    const QByteArray given = qgetenv(ControlGate::secretVariable);
    if (given.isEmpty()) {
        const QByteArray made = ControlGate::makeSecret();
        std::printf("CONTROL-SECRET %s\n", made.constData());
        return made;
    }
    // Whatever this process starts does not inherit it.
    qunsetenv(ControlGate::secretVariable);
    if (!ControlGate::isUsableSecret(given))
        return std::nullopt;
    return given;
}

int run(QCoreApplication &app, StandinOptions options)
{
    std::unique_ptr<QTemporaryDir> tempDir;
    QString dbPath = options.dbPath;
    if (dbPath.isEmpty()) {
        tempDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/dovrelant-standin-XXXXXX"));
        if (!tempDir->isValid()) {
            std::fprintf(stderr, "dovrelant-standin: cannot make a temporary folder\n");
            return 1;
        }
        dbPath = tempDir->filePath(QStringLiteral("standin.sqlite"));
    }
    const QFileInfo dbInfo(dbPath);
    QDir().mkpath(dbInfo.absolutePath());
    keepOwnerOnly(dbInfo.absoluteFilePath());
    // Pictures live beside the database, in "<name>-files/IMGDATA".
    const QString pictureRoot =
        dbInfo.absolutePath() + u'/' + dbInfo.completeBaseName() + QStringLiteral("-files/IMGDATA");
    QDir().mkpath(pictureRoot);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(dbInfo.absoluteFilePath());
        if (!db.open()) {
            std::fprintf(stderr, "dovrelant-standin: cannot open %s: %s\n", qPrintable(dbPath),
                         qPrintable(db.lastError().text()));
            return 1;
        }
        try {
            QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
            QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
            // Room for the whole large data set: big lists are read from memory, not the file.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -65536"));
            Schema::create(db);
            if (options.demo || options.large) {
                QElapsedTimer timer;
                timer.start();
                DemoDataGenerator(db).fill(options.large, options.scale);
                DemoPictures::write(pictureRoot);
                std::fprintf(stderr, "dovrelant-standin: demo data ready in %lld ms\n", timer.elapsed());
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "dovrelant-standin: %s\n", e.what());
            return 1;
        }

        if (!options.receivePurchase.isEmpty()) {
            const auto id = PurchaseReceiving::receiveNumbered(db, options.receivePurchase);
            if (id)
                std::printf("%s (order %lld) received: it waits for payment\n", qPrintable(options.receivePurchase), *id);
            else
                std::fprintf(stderr, "dovrelant-standin: no order %s waits for receiving\n",
                             qPrintable(options.receivePurchase));
            db.close();
            return id ? 0 : 1;
        }

        if (options.control) {
            const auto secret = controlSecret();
            if (!secret) {
                std::fprintf(stderr, "dovrelant-standin: %s must be printable ASCII without spaces\n",
                             ControlGate::secretVariable);
                return 2;
            }
            options.controlSecret = *secret;
        }
        StandinState state(options, db, pictureRoot);
        StandinServer server(state);
        const quint16 port = server.listenLocal(options.port);
        if (port == 0) {
            std::fprintf(stderr, "dovrelant-standin: cannot listen on 127.0.0.1:%u\n", unsigned(options.port));
            return 1;
        }
        std::printf("LISTENING %u\n", unsigned(port));
        std::fflush(stdout);
        installSignalHandlers(app);
        app.exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Big replies (up to some 15 MB, several buffers each) would otherwise
    // fault in fresh 4 KiB pages every time, which costs more than building
    // the reply.
    HeapTuning::preferHugePages();
    // Everything the server writes (database, pictures, their folders) is
    // its user's alone.
    ::umask(077);
    QCoreApplication app(argc, argv);
    QString error;
    const auto options = StandinOptions::parse(app.arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    return run(app, *options);
}
