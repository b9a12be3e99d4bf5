#include "platform/qt/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace kk {

namespace {

const QString kService = QStringLiteral("Kronkugel");
constexpr int kStoreTimeout = 3000; // ms

/// Runs `job` to its end, or until the store has not answered for kStoreTimeout. False when it
/// did not finish in time.
bool runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    // Never the plain-text file QtKeychain could fall back to.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kStoreTimeout, &loop, &QEventLoop::quit);
    job.start();
    if (!finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return finished;
}

/// A job that has not finished deletes itself when it does.
void release(QKeychain::Job* job, bool finished) {
    if (finished) {
        delete job;
    } else {
        job->setAutoDelete(true);
    }
}

} // namespace

std::optional<QString> KeychainSecretStore::read(const QString& key) {
    if (m_available) {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(key);
        const bool finished = runJob(*job);
        const QKeychain::Error error = finished ? job->error() : QKeychain::OtherError;
        const QString secret = job->textData();
        release(job, finished);
        if (error == QKeychain::NoError) {
            return secret;
        }
        if (error == QKeychain::EntryNotFound) {
            return m_fallback.read(key);
        }
        m_available = false;
    }
    return m_fallback.read(key);
}

void KeychainSecretStore::write(const QString& key, const QString& secret) {
    m_fallback.write(key, secret);
    if (!m_available) {
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    const bool finished = runJob(*job);
    const bool stored = finished && job->error() == QKeychain::NoError;
    release(job, finished);
    m_available = stored;
}

} // namespace kk
