/*
 * Reads a fixed list of keys from the system credential store through QtKeychain, once, at open.
 * Each read is waited for in a nested event loop bounded by a time-out. Any unreachable read makes
 * open return no store. Otherwise the values are cached, and load answers from that cache alone.
 * store and erase change the cache at once and start a job in the background, counted in a shared
 * counter that the destructor waits on.
 */
#include "KeychainSecretStore.h"

#include "DebugLog.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
// One read, waited for; nullopt with `reachable` false when the service is
// missing or does not answer in time.
std::optional<QString> readOnce(const QString &service, const QString &key, int timeoutMs, bool &reachable)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    // Kept alive past finished so its error and text can still be read below.
    job->setAutoDelete(false);
    job->setKey(key);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    std::optional<QString> out;
    // EntryNotFound still counts as reachable: the service answered, the key is simply absent.
    reachable = finished && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
    if (finished && job->error() == QKeychain::NoError)
        out = job->textData();
    if (finished)
        delete job;
    else
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    return out;
}
} // namespace

KeychainSecretStore::Opened KeychainSecretStore::open(const QString &service, const QStringList &keys, int timeoutMs)
{
    Opened opened;
    QHash<QString, QString> values;
    for (const QString &key : keys) {
        bool reachable = false;
        const auto value = readOnce(service, key, timeoutMs, reachable);
        // One unanswered key gives up on the service altogether: the returned Opened has a null
        // store and no values.
        if (!reachable) {
            DebugLog::write(QStringLiteral("credential store: none available, secrets stay in the preference file"));
            return opened;
        }
        if (value) {
            DebugLog::addSecret(*value);
            values.insert(key, *value);
        }
    }
    // The constructor is private, so make_unique cannot be used here.
    opened.store.reset(new KeychainSecretStore(service));
    opened.store->m_values = values;
    opened.values = values;
    return opened;
}

KeychainSecretStore::~KeychainSecretStore()
{
    // Let writes started just before the program ends reach the service.
    if (*m_pending > 0) {
        QEventLoop loop;
        QTimer poll;
        // Polls every 20 ms, because the count is lowered inside each job's finished handler, not
        // by a signal this loop can wait on.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (*m_pending <= 0)
                loop.quit();
        });
        // At most 3 seconds, however many writes are still pending.
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        poll.start(20);
        loop.exec();
    }
}

std::optional<QString> KeychainSecretStore::load(const QString &key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

void KeychainSecretStore::track(QObject *object)
{
    auto *job = static_cast<QKeychain::Job *>(object);
    ++*m_pending;
    // The counter is captured as a shared_ptr, so a job finishing after the store is destroyed
    // still lowers a live int.
    QObject::connect(job, &QKeychain::Job::finished, job, [pending = m_pending, job] {
        --*pending;
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            DebugLog::error(QStringLiteral("credential store: %1 not saved: %2").arg(job->key(), job->errorString()));
    });
    job->start();
}

void KeychainSecretStore::store(const QString &key, const QString &value)
{
    // The cache changes before the service confirms, so load returns the new value even if the
    // write then fails.
    m_values.insert(key, value);
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    track(job);
}

void KeychainSecretStore::erase(const QString &key)
{
    m_values.remove(key);
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    track(job);
}
