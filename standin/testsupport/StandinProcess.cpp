#include "StandinProcess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

StandinProcess::StandinProcess()
{
    // The server is always on this machine: a proxy from the environment
    // must not get in between.
    m_net.setProxy(QNetworkProxy::NoProxy);
}

// Ends the child so it does not outlive this object.
StandinProcess::~StandinProcess()
{
    stop();
}

// Stopping first gives a restart a new folder, process and console state; false when the folder or
// launch fails, the server exits, no LISTENING line comes in time, or its port is not positive.
bool StandinProcess::start(QStringList extraArgs)
{
    stop();
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return false;
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The server makes its own control secret and prints it for us.
    env.remove(QStringLiteral("DOVRELANT_CONTROL_SECRET"));
    m_process->setProcessEnvironment(env);
    // The server's own complaints belong in the test's output.
    m_process->setReadChannel(QProcess::StandardOutput);
    // Only standard error is forwarded; standard output stays in the pipe, where the secret and
    // port lines are read.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = extraArgs;
    // Port 0 lets the server take a free port, which it reports on its LISTENING line.
    args << QStringLiteral("--control") << QStringLiteral("--port") << QStringLiteral("0") << QStringLiteral("--db")
         << m_dir->filePath(QStringLiteral("standin.sqlite"));
    m_process->start(QStringLiteral(DOVRELANT_STANDIN_PATH), args);
    if (!m_process->waitForStarted(callTimeoutMs))
        return false;
    // The data set is made at start (the large one several times over for a
    // benchmark's bigger sizes), which a busy machine can stretch well past
    // one call's time; a server that fails ends, and that is seen at once.
    const int startMs = extraArgs.contains(QStringLiteral("--large")) ? 20 * callTimeoutMs : 6 * callTimeoutMs;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < startMs) {
        readConsole();
        // Every pass rescans all lines so far and the return at LISTENING ends the scan, so the
        // secret is taken only from a line before it; 15 and 10 are the lengths of the two
        // prefixes.
        for (const QString &line : std::as_const(m_lines)) {
            if (line.startsWith(QLatin1String("CONTROL-SECRET ")))
                m_secret = line.mid(15).toLatin1();
            if (line.startsWith(QLatin1String("LISTENING "))) {
                m_port = line.mid(10).toInt();
                return m_port > 0;
            }
        }
        // A server that has exited fails at once instead of after startMs.
        if (m_process->state() != QProcess::Running)
            return false;
        // Waits up to 100 ms for more output so the loop does not spin.
        m_process->waitForReadyRead(100);
    }
    return false;
}

// Only lines ended by '\n' move to m_lines; a partial line stays in m_pending until its end
// arrives.
void StandinProcess::readConsole()
{
    if (!m_process)
        return;
    m_pending += m_process->readAllStandardOutput();
    qsizetype nl;
    while ((nl = m_pending.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_pending.left(nl));
        m_pending.remove(0, nl + 1);
    }
}

QStringList StandinProcess::consoleLines()
{
    readConsole();
    return m_lines;
}

// terminate gets 5 s, then kill another 2 s; the process is ended before the folder holding its
// database is removed, and port and secret go back to 0 and empty.
void StandinProcess::stop()
{
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(2000);
            }
        }
        m_process.reset();
    }
    m_dir.reset();
    m_port = 0;
    m_secret.clear();
    m_lines.clear();
    m_pending.clear();
}

bool StandinProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString StandinProcess::hostRoot() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

QString StandinProcess::apiBase() const
{
    return hostRoot() + QStringLiteral("API/VESTRA/KORBE/API/");
}

// Unlike start, adds no arguments and reads only the first line, waiting up to callTimeoutMs for
// it; 0 on a failed launch, a time-out, an early exit or any other first line.
int StandinProcess::startPlain(QProcess &process, const QStringList &args, const QString &program)
{
    process.start(program.isEmpty() ? QStringLiteral(DOVRELANT_STANDIN_PATH) : program, args);
    if (!process.waitForStarted(callTimeoutMs))
        return 0;
    QElapsedTimer timer;
    timer.start();
    while (!process.canReadLine() && timer.elapsed() < callTimeoutMs && process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    const QByteArray line = process.readLine().trimmed();
    return line.startsWith("LISTENING ") ? line.mid(10).toInt() : 0;
}

QString StandinProcess::databasePath() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("standin.sqlite")) : QString();
}

// The secret goes only on /__control/ paths, so business requests leave as a client's would.
QNetworkRequest StandinProcess::request(const QString &url) const
{
    QNetworkRequest req{QUrl(url)};
    if (req.url().path().startsWith(QLatin1String("/__control/")))
        req.setRawHeader("X-Control-Secret", m_secret);
    return req;
}

// toPercentEncoding escapes all but letters, digits and -._~, so a space is sent as %20, never
// '+': the pair email, "a b@x" gives email=a%20b%40x.
QByteArray StandinProcess::encodeForm(const Fields &fields)
{
    QByteArray body;
    for (const auto &f : fields) {
        if (!body.isEmpty())
            body += '&';
        body += f.first.toUtf8().toPercentEncoding() + '=' + f.second.toUtf8().toPercentEncoding();
    }
    return body;
}

// The timer aborts a stalled reply, which finishes it and ends the loop; a reply already finished
// skips the loop, as its finished signal has gone by; status stays 0 when no HTTP status came.
StandinProcess::HttpResult StandinProcess::wait(QNetworkReply *reply)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(callTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    HttpResult r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    reply->deleteLater();
    return r;
}

namespace {
std::function<void(bool)> &callObserver()
{
    static std::function<void(bool)> observer;
    return observer;
}

int &callDepth()
{
    static int depth = 0;
    return depth;
}
} // namespace

void StandinProcess::setCallObserver(std::function<void(bool inCall)> observer)
{
    callObserver() = std::move(observer);
}

// post opens a scope and postRaw inside it another, so the depth runs 1, 2, 1, 0 and the observer
// hears true once and false once, after post has parsed the reply.
StandinProcess::CallScope::CallScope()
{
    if (callDepth()++ == 0 && callObserver())
        callObserver()(true);
}

StandinProcess::CallScope::~CallScope()
{
    if (--callDepth() == 0 && callObserver())
        callObserver()(false);
}

StandinProcess::HttpResult StandinProcess::postRaw(const QString &url, const Fields &fields)
{
    const CallScope call;
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return wait(m_net.post(req, encodeForm(fields)));
}

StandinProcess::HttpResult StandinProcess::get(const QString &url)
{
    const CallScope call;
    return wait(m_net.get(request(url)));
}

// An empty object when the body is not a JSON object.
QJsonObject StandinProcess::post(const QString &script, const Fields &fields)
{
    const CallScope call;
    return QJsonDocument::fromJson(postRaw(apiBase() + script, fields).body).object();
}

// The script field comes first, then the options in QMap's key order; true only on status 200.
bool StandinProcess::setFault(const QString &script, const QMap<QString, QString> &options)
{
    Fields fields{{QStringLiteral("script"), script}};
    for (auto it = options.begin(); it != options.end(); ++it)
        fields.append({it.key(), it.value()});
    return postRaw(hostRoot() + QStringLiteral("__control/fault"), fields).status == 200;
}

bool StandinProcess::reset()
{
    return postRaw(hostRoot() + QStringLiteral("__control/reset"), {}).status == 200;
}

// The server's fields, arrays of [key, value], become ordered pairs again; an unreadable reply
// gives an empty list.
QList<StandinProcess::Fields> StandinProcess::requests(const QString &script)
{
    QString url = hostRoot() + QStringLiteral("__control/requests");
    if (!script.isEmpty())
        url += QStringLiteral("?script=") + QString::fromLatin1(QUrl::toPercentEncoding(script));
    const QJsonArray all = QJsonDocument::fromJson(get(url).body).object().value(QStringLiteral("requests")).toArray();
    QList<Fields> out;
    for (const QJsonValue &r : all) {
        Fields fields;
        for (const QJsonValue &f : r.toObject().value(QStringLiteral("fields")).toArray())
            fields.append({f.toArray().at(0).toString(), f.toArray().at(1).toString()});
        out.append(fields);
    }
    return out;
}

// Empty when the reply has no code or is not JSON.
QString StandinProcess::lastOtp(const QString &email)
{
    const QString url = hostRoot() + QStringLiteral("__control/otp?email=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(email));
    return QJsonDocument::fromJson(get(url).body).object().value(QStringLiteral("code")).toString();
}

QJsonArray StandinProcess::chatMessages()
{
    return QJsonDocument::fromJson(get(hostRoot() + QStringLiteral("__control/chat")).body)
        .object()
        .value(QStringLiteral("messages"))
        .toArray();
}

// The row travels as compact JSON text in the form field "row".
QJsonObject StandinProcess::upsert(const QString &table, const QJsonObject &row)
{
    const HttpResult r = postRaw(hostRoot() + QStringLiteral("__control/upsert"),
                                 {{QStringLiteral("table"), table},
                                  {QStringLiteral("row"), QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact))}});
    return QJsonDocument::fromJson(r.body).object();
}

// Two steps: login.php, then VerifyOtp.php with the code read back through the control route;
// either failing gives an empty pair.
QPair<QString, QString> StandinProcess::signIn(const QString &email)
{
    const QJsonObject login = post(QStringLiteral("login.php"), {{QStringLiteral("email"), email}});
    if (!login.value(QStringLiteral("status")).toBool())
        return {};
    const QString userNum = login.value(QStringLiteral("userNum")).toString();
    const QJsonObject verified = post(QStringLiteral("VerifyOtp.php"), {{QStringLiteral("udid"), QStringLiteral("test-udid")},
                                                                        {QStringLiteral("code"), lastOtp(email)},
                                                                        {QStringLiteral("userNum"), userNum}});
    if (!verified.value(QStringLiteral("status")).toBool())
        return {};
    return {userNum, verified.value(QStringLiteral("token")).toString()};
}

// Runs a second copy of the program on the running server's database file; only a normal exit with
// code 0 within callTimeoutMs counts, and it is false before start.
bool StandinProcess::receivePurchase(const QString &poNum)
{
    if (!m_dir)
        return false;
    QProcess receiving;
    receiving.setProcessChannelMode(QProcess::ForwardedChannels);
    receiving.start(QStringLiteral(DOVRELANT_STANDIN_PATH),
                    {QStringLiteral("--db"), databasePath(),
                     QStringLiteral("--receive-purchase"), poNum});
    return receiving.waitForFinished(callTimeoutMs) && receiving.exitStatus() == QProcess::NormalExit
           && receiving.exitCode() == 0;
}
