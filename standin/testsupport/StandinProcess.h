#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Runs the stand-in server for a test: a fresh database in a temporary
// folder, the test-control routes on, a free port. Every call below waits in
// a local event loop, with a time-out, and is meant for setting up and
// checking state, not for the code under test. Requests to the control
// routes carry the secret the server printed at start.
class StandinProcess
{
public:
    using Fields = QList<QPair<QString, QString>>;

    struct HttpResult
    {
        int status = 0;          // 0 when no answer came
        QByteArray body;
    };

    StandinProcess();
    ~StandinProcess();
    StandinProcess(const StandinProcess &) = delete;
    StandinProcess &operator=(const StandinProcess &) = delete;

    // Always adds --control, --port 0 and a temporary --db; waits for the
    // server's "LISTENING" line (a while longer with --large), reading its
    // "CONTROL-SECRET" line before it.
    bool start(QStringList extraArgs = {QStringLiteral("--demo")});
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    QString hostRoot() const;  // "http://127.0.0.1:P/"
    QString apiBase() const;   // hostRoot() + "API/VESTRA/KORBE/API/"
    QString databasePath() const;
    // What control requests carry in the header "X-Control-Secret".
    QByteArray controlSecret() const { return m_secret; }
    // The server's console lines so far (one-time codes and the like).
    QStringList consoleLines();

    // Control protocol. Options are the fault's form fields: status, body,
    // bodyBase64, contentType, removeKey, setKey + value, insertBase64 +
    // after, redirect, oversizeBytes, dripBytes + dripMs, delayMs, hang,
    // reset, once (see the stand-in's README).
    bool setFault(const QString &script, const QMap<QString, QString> &options);
    bool reset();
    // A value that is a sign-in token the server honours shows as
    // redactedToken: the record never hands out a key to an account.
    QList<Fields> requests(const QString &script = QString());
    static constexpr char redactedToken[] = "[sign-in token]";
    QString lastOtp(const QString &email);
    QJsonArray chatMessages();
    QJsonObject upsert(const QString &table, const QJsonObject &row);

    // Posts a business script as the client does and parses the reply
    // (an empty object when it is not JSON).
    QJsonObject post(const QString &script, const Fields &fields);
    HttpResult postRaw(const QString &url, const Fields &fields);
    HttpResult get(const QString &url);
    // Told as a call of this process starts (true) and once it is over and
    // its reply parsed (false): a test that measures how long the window's
    // thread is held leaves the test's own calls out.
    static void setCallObserver(std::function<void(bool inCall)> observer);
    // One call for the observer, however its pieces nest (it hears the
    // outermost); also around a test's own reads that are no call.
    class CallScope
    {
    public:
        CallScope();
        ~CallScope();
        CallScope(const CallScope &) = delete;
        CallScope &operator=(const CallScope &) = delete;
    };

    // Receives the newest order numbered `poNum` that waits for receiving, by
    // running the program on this server's database with --receive-purchase,
    // as the demo's user does from a second shell; true when it was received.
    bool receivePurchase(const QString &poNum);

    // Signs in with e-mail and one-time code, with udid "test-udid";
    // returns userNum and token (both empty on failure).
    QPair<QString, QString> signIn(const QString &email);

    // Starts the server program (the one built beside this library when
    // `program` is empty) with exactly `args` and waits for its first line;
    // the port when that line is "LISTENING <port>", else 0.
    static int startPlain(QProcess &process, const QStringList &args, const QString &program = {});

    static QByteArray encodeForm(const Fields &fields);
    static constexpr int callTimeoutMs = 10000;

private:
    HttpResult wait(class QNetworkReply *reply);
    QNetworkRequest request(const QString &url) const;
    void readConsole();

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_dir;
    QNetworkAccessManager m_net;
    QByteArray m_pending;
    QStringList m_lines;
    QByteArray m_secret;
    int m_port = 0;
};
