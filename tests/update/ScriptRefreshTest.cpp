// The refresh of a click script from the stand-in service, and what it refuses.
#include "DrawFixtures.h"
#include "MakerService.h"

#include "base/MessageTable.h"
#include "submit/ScriptRefresh.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kk {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

/// Answers every request with a redirect to `location`.
class Redirector {
public:
    explicit Redirector(QByteArray location) : m_location(std::move(location)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) {
                        return;
                    }
                    socket->write("HTTP/1.1 302 Found\r\nLocation: " + m_location +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 listen() { return m_server.listen(QHostAddress::LocalHost) ? m_server.serverPort() : 0; }

private:
    QByteArray m_location;
    QTcpServer m_server;
};

/// Answers every request with a newer script whose bytes trickle in, one every `intervalMs`: never
/// slow enough for the time-out without bytes, far too slow for a window waiting on it.
class Trickler {
public:
    Trickler(QByteArray body, int intervalMs) : m_body(std::move(body)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, intervalMs] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, intervalMs] {
                    if (!socket->readAll().contains("\r\n\r\n")) {
                        return;
                    }
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                                  "\r\nLast-Modified: Mon, 01 Jun 2026 12:00:00 GMT\r\n\r\n");
                    auto* timer = new QTimer(socket);
                    QObject::connect(timer, &QTimer::timeout, socket,
                                     [this, socket, sent = qsizetype(0)]() mutable {
                                         if (sent < m_body.size()) {
                                             socket->write(m_body.mid(sent++, 1));
                                         }
                                     });
                    timer->start(intervalMs);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() {
        return m_server.listen(QHostAddress::LocalHost)
                   ? QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())
                   : QString();
    }

private:
    QByteArray m_body;
    QTcpServer m_server;
};

class ScriptRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Script")));
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("served")));
        service::ServiceOptions options;
        options.port = 0;
        options.scripts = home.filePath(QStringLiteral("served"));
        service = std::make_unique<service::MakerService>(options);
        ASSERT_NE(service->listen(), 0) << service->errorString().toStdString();

        test::writeBytes(script(), kOld);
        setModified(script(), QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    }

    QString folder() const { return home.filePath(QStringLiteral("Script")); }
    QString script() const { return folder() + QStringLiteral("/Lottoland.vks"); }
    /// Puts `body` on the service as the script's current version, modified at `when`.
    void serve(const QByteArray& body, const QDateTime& when) {
        const QString path = home.filePath(QStringLiteral("served/Lottoland.vks.txt"));
        test::writeBytes(path, body);
        setModified(path, when);
    }
    RefreshResult refresh(const QString& address = {}) const {
        return refreshClickScript(address.isEmpty() ? service->baseAddress().toString() : address, script(),
                                  folder());
    }

    const QByteArray kOld = "OPEN https://old.example/\r\n";
    const QDateTime kNewer = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    QTemporaryDir home;
    std::unique_ptr<service::MakerService> service;
};

TEST_F(ScriptRefreshTest, ANewerScriptReplacesTheLocalOneAndTheOldStaysAsBackup) {
    const QByteArray current = "OPEN https://new.example/\r\nROW 1: [Z1_1]\r\n";
    serve(current, kNewer);
    const RefreshResult result = refresh();
    EXPECT_EQ(result.outcome, RefreshOutcome::Replaced) << result.note.toStdString();
    EXPECT_EQ(contents(script()), current);
    EXPECT_EQ(contents(script() + QStringLiteral(".bak")), kOld);

    // Asked again, the service's version is no longer newer than the local copy.
    EXPECT_EQ(refresh().outcome, RefreshOutcome::Kept);
    EXPECT_EQ(contents(script() + QStringLiteral(".bak")), kOld);
}

TEST_F(ScriptRefreshTest, AnythingButANewerTextLeavesTheLocalScriptAlone) {
    struct Case {
        const char* name;
        QByteArray body; // empty: the service has no such script
        QDateTime modified;
        RefreshOutcome outcome;
    };
    const Case cases[] = {
        {"older", "OPEN https://older.example/\r\n", QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC),
         RefreshOutcome::Kept},
        {"larger than 256 KiB", QByteArray(256 * 1024 + 1, 'a'), kNewer, RefreshOutcome::Refused},
        {"not text", QByteArray("OPEN\0\1\2", 7), kNewer, RefreshOutcome::Refused},
        {"not on the service", QByteArray(), kNewer, RefreshOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(home.filePath(QStringLiteral("served/Lottoland.vks.txt")));
        if (!c.body.isEmpty()) {
            serve(c.body, c.modified);
        }
        const RefreshResult result = refresh();
        EXPECT_EQ(result.outcome, c.outcome) << result.note.toStdString();
        EXPECT_EQ(contents(script()), kOld);
        EXPECT_FALSE(QFile::exists(script() + QStringLiteral(".bak")));
    }
}

TEST_F(ScriptRefreshTest, RefreshesInARowKeepTheUsersOwnVersionInTheBackup) {
    // A service that dates every answer "now": each refresh finds a newer script.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    serve("OPEN https://first.example/\r\n", now.addSecs(60));
    ASSERT_EQ(refresh().outcome, RefreshOutcome::Replaced);
    serve("OPEN https://second.example/\r\n", now.addSecs(120));
    ASSERT_EQ(refresh().outcome, RefreshOutcome::Replaced);
    EXPECT_EQ(contents(script()), QByteArray("OPEN https://second.example/\r\n"));
    // The backup still holds what the user had before the service's versions came.
    EXPECT_EQ(contents(script() + QStringLiteral(".bak")), kOld);

    // The user edits the script: that edit is the version the next refresh backs up.
    const QByteArray edited = "OPEN https://second.example/\r\nCLICK mine\r\n";
    test::writeBytes(script(), edited);
    setModified(script(), now.addSecs(-60));
    serve("OPEN https://third.example/\r\n", now.addSecs(180));
    ASSERT_EQ(refresh().outcome, RefreshOutcome::Replaced);
    EXPECT_EQ(contents(script() + QStringLiteral(".bak")), edited);
    // The script folder lists only the scripts, not the refresh's own note.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.vks")}),
              QStringList{QStringLiteral("Lottoland.vks")});
}

TEST_F(ScriptRefreshTest, AMarkThatCannotBeWrittenFailsTheRefreshAndLeavesTheScript) {
    // A folder where the refresh keeps its mark: the mark cannot be written. The script was once
    // replaced before the mark was written, and the refresh said it failed; the next refresh then
    // took the service's text for the user's and backed it up over the user's version.
    const QString mark = folder() + QStringLiteral("/.Lottoland.vks.refreshed");
    ASSERT_TRUE(QDir().mkpath(mark + QStringLiteral("/inside")));
    serve("OPEN https://new.example/\r\n", kNewer);
    const RefreshResult result = refresh();
    EXPECT_EQ(result.outcome, RefreshOutcome::Failed) << result.note.toStdString();
    EXPECT_EQ(contents(script()), kOld);

    // Once the mark can be written, the refresh goes through, and a second one keeps the user's
    // version in the backup.
    ASSERT_TRUE(QDir(mark).removeRecursively());
    ASSERT_EQ(refresh().outcome, RefreshOutcome::Replaced);
    // Dated after the first refresh's write, as a service that dates its answers "now" does.
    serve("OPEN https://newer.example/\r\n", QDateTime::currentDateTimeUtc().addSecs(120));
    ASSERT_EQ(refresh().outcome, RefreshOutcome::Replaced);
    EXPECT_EQ(contents(script()), QByteArray("OPEN https://newer.example/\r\n"));
    EXPECT_EQ(contents(script() + QStringLiteral(".bak")), kOld);
}

TEST_F(ScriptRefreshTest, TheSameTextOrADateInTheFutureChangesNothing) {
    struct Case {
        const char* name;
        QByteArray body;
        QDateTime modified;
        RefreshOutcome outcome;
    };
    const Case cases[] = {
        {"the local text again", kOld, kNewer, RefreshOutcome::Kept},
        {"dated a day ahead", "OPEN https://future.example/\r\n", QDateTime::currentDateTimeUtc().addDays(1),
         RefreshOutcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.body, c.modified);
        const RefreshResult result = refresh();
        EXPECT_EQ(result.outcome, c.outcome) << result.note.toStdString();
        EXPECT_EQ(contents(script()), kOld);
        EXPECT_FALSE(QFile::exists(script() + QStringLiteral(".bak")));
    }
}

TEST_F(ScriptRefreshTest, ARedirectToAnotherHostIsNotFollowed) {
    serve("OPEN https://elsewhere.example/\r\n", kNewer);
    // The service itself would answer with a newer script under the other name of this host.
    Redirector redirector("http://localhost:" + QByteArray::number(service->baseAddress().port()) +
                          "/scripts/Lottoland.vks.txt");
    const quint16 port = redirector.listen();
    ASSERT_NE(port, 0);
    const RefreshResult result = refresh(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_EQ(result.outcome, RefreshOutcome::Refused) << result.note.toStdString();
    EXPECT_EQ(contents(script()), kOld);
    EXPECT_FALSE(QFile::exists(script() + QStringLiteral(".bak")));
}

TEST_F(ScriptRefreshTest, ATricklingAnswerEndsAtTheOneDeadlineOrWhenTheUserCancels) {
    // Twenty bytes, one every 200 ms: four seconds in all. Given one second, the refresh gives up
    // at its deadline instead of waiting for the last byte, and keeps the script.
    Trickler trickler("OPEN https://x.test/\n", 200);
    const QString address = trickler.address();
    ASSERT_FALSE(address.isEmpty());
    const RefreshResult late = refreshClickScript(address, script(), folder(), {}, 1000);
    EXPECT_EQ(late.outcome, RefreshOutcome::Failed) << late.note.toStdString();
    EXPECT_EQ(contents(script()), kOld);

    // The user need not wait even that long.
    const RefreshResult cancelled = refreshClickScript(
        address, script(), folder(), [](QObject& context, const std::function<void()>& cancel) {
            QTimer::singleShot(100, &context, cancel);
        });
    EXPECT_EQ(cancelled.outcome, RefreshOutcome::Failed);
    EXPECT_TRUE(cancelled.note.contains(kk::text(kk::msg::ServiceRequestCancelled)))
        << cancelled.note.toStdString();
    EXPECT_EQ(contents(script()), kOld);
    EXPECT_FALSE(QFile::exists(script() + QStringLiteral(".bak")));
}

TEST_F(ScriptRefreshTest, UnsafeServicesAndScriptsOutsideTheFolderAreNotAsked) {
    serve("OPEN https://new.example/\r\n", kNewer);
    EXPECT_EQ(refresh(QStringLiteral("http://velmar.example/")).outcome, RefreshOutcome::Refused);
    const QString outside = home.filePath(QStringLiteral("Lottoland.vks"));
    test::writeBytes(outside, kOld);
    EXPECT_EQ(refreshClickScript(service->baseAddress().toString(), outside, folder()).outcome,
              RefreshOutcome::Refused);
    EXPECT_EQ(contents(outside), kOld);
    EXPECT_EQ(refreshClickScript(QString(), script(), folder()).outcome, RefreshOutcome::Kept);
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_EQ(contents(script()), kOld);
}

} // namespace
} // namespace kk
