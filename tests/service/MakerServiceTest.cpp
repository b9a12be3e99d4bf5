/*
 * Starts the HTTP service in the test process on a free port of the loopback address and drives it
 * three ways: through Qt's HTTP client, through a Qt socket that sends the request line byte for
 * byte, and through a plain POSIX socket that can tell an orderly close from a reset. Each fixture
 * test fills ServiceOptions and calls start(), which forces port 0 and listens; requests are then
 * sent while runUntil spins the event loop so the service can answer. Draws come from the
 * synthetic history or an archive file, and scripts from a folder. A fault plan spoils answers one
 * at a time, in order, and every request is reported through requestServed and counted. Separate
 * tests check the parsing of fault plans and the gzip helpers, reading the streams back with an
 * installed gzip program.
 */
#include "MakerService.h"
#include "Gzip.h"
#include "RawAnswer.h"

#include "DrawFixtures.h"
#include "base/DayNumber.h"
#include "draws/SyntheticHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using kk::service::MakerService;
using kk::service::ServiceOptions;

// One answer as the tests compare it; get fills every field, while rawGet fills only the status
// and the body and leaves the headers empty.
struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray lastModified;
    QByteArray body;
};

// Runs the event loop until `done` says so; the service answers on this very thread. The guard
// only keeps a broken service from hanging the test run.
template <typename Done> void runUntil(Done done) {
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(20000);
    // The done check runs before each wait, so an answer that is already whole costs no wait.
    // WaitForMoreEvents blocks until some event comes; the guard's timeout is such an event and
    // also leaves the guard inactive, which ends the loop after 20 seconds.
    while (!done() && guard.isActive()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// A GET through Qt's HTTP client, the way the program asks.
Answer get(const QUrl& url) {
    QNetworkAccessManager manager;
    // Without NoProxy, proxy settings from the environment could send requests for the loopback
    // address elsewhere.
    manager.setProxy(QNetworkProxy::NoProxy);
    // Declared after the manager, so the reply is destroyed first.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
    runUntil([&] { return reply->isFinished(); });
    EXPECT_TRUE(reply->isFinished()) << url.toString().toStdString();
    // A reply without an HTTP status, such as a refused connection, gives status 0 here.
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->rawHeader("Content-Type"), reply->rawHeader("Last-Modified"), reply->readAll()};
}

// A request sent byte for byte as given, so no client can tidy the target on the way.
Answer rawGet(quint16 port, const QByteArray& target, const QByteArray& method = "GET") {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // The request can be written before the connection is made; the socket holds the bytes until
    // then. Connection: close lets the service end the connection after its answer.
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray received;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    // Read until the whole body is there: the header says how long it is.
    const auto complete = [&] {
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0) {
            return closed;
        }
        const QByteArray head = received.left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        // 15 is the length of "content-length:"; the value runs from there to the end of that
        // header line, and a head with no such header counts as a body of length 0.
        const qsizetype length =
            at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        // A closed connection ends the wait even if fewer bytes came than announced.
        return closed || received.size() >= end + 4 + length;
    };
    runUntil(complete);
    Answer answer;
    const qsizetype end = received.indexOf("\r\n\r\n");
    EXPECT_GE(end, 0) << "no complete answer to " << target.toStdString();
    const QList<QByteArray> statusLine = received.left(received.indexOf("\r\n")).split(' ');
    // The status is the second word of the first line, or 0 if that line has no space.
    answer.status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
    answer.body = end < 0 ? QByteArray() : received.mid(end + 4);
    return answer;
}

class MakerServiceTest : public ::testing::Test {
protected:
    // A service on a free port of the loopback address.
    std::unique_ptr<MakerService> start(ServiceOptions options) {
        // Port 0 lets the system pick a free port. A listen result of 0 counts as failure, and the
        // service's error string is printed.
        options.port = 0;
        auto service = std::make_unique<MakerService>(std::move(options));
        EXPECT_NE(service->listen(), 0) << service->errorString().toStdString();
        return service;
    }

    static QUrl at(const MakerService& service, const QString& pathAndQuery) {
        // The path is relative with no leading slash, so it is resolved against the base address
        // and appended to its path.
        return service.baseAddress().resolved(QUrl(pathAndQuery));
    }

    static QString drawsOf(const QDate& day) {
        // The date goes in as eight digits. The prefix before the query, "lotto/uslotto.asp?", is
        // 18 characters long, so mid(18) of this string is the query alone.
        return QStringLiteral("lotto/uslotto.asp?Programm=Kronkugel&Datum=") +
               day.toString(QStringLiteral("yyyyMMdd"));
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = m_dir.filePath(name);
        kk::test::writeBytes(path, bytes);
        return path;
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(MakerServiceTest, ServesTheSyntheticHistoryDayByDayUpToToday) {
    ServiceOptions options;
    options.seed = 7;
    options.today = QDate(2001, 12, 31); // a Monday
    const auto service = start(options);
    EXPECT_EQ(service->baseAddress(),
              QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(service->baseAddress().port())));

    // The same seed and day as the service was given yield the same history, so the served lines
    // can be compared with it draw by draw; the first, the middle and the last draw are tried.
    const std::vector<kk::TZiehung> history = kk::syntheticHistory(7, options.today);
    ASSERT_GT(history.size(), 100u);
    for (const std::size_t index : {std::size_t(0), history.size() / 2, history.size() - 1}) {
        const kk::TZiehung& draw = history[index];
        const QDate day = kk::dateFromDayNumber(draw.Datum);
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const Answer answer = get(at(*service, drawsOf(day)));
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.contentType.startsWith("text/plain")) << answer.contentType.toStdString();
        // One line ending in CRLF: places 0 to 4 of Zahlen, then places 6 and 7; place 5 is not
        // part of the answer.
        EXPECT_EQ(answer.body, QStringLiteral("%1,%2,%3,%4,%5,%6,%7\r\n")
                                   .arg(draw.Zahlen[0])
                                   .arg(draw.Zahlen[1])
                                   .arg(draw.Zahlen[2])
                                   .arg(draw.Zahlen[3])
                                   .arg(draw.Zahlen[4])
                                   .arg(draw.Zahlen[6])
                                   .arg(draw.Zahlen[7])
                                   .toLatin1());
    }

    // No draw on a Thursday, before the history, or after today (the next draw day).
    for (const QDate& day : {QDate(2001, 12, 27), QDate(1997, 11, 5), QDate(2002, 1, 2), QDate(2030, 1, 5)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const Answer answer = get(at(*service, drawsOf(day)));
        EXPECT_EQ(answer.status, 404);
        // A day without a draw is refused with 404, yet the answer still has a body.
        EXPECT_FALSE(answer.body.isEmpty());
    }
}

TEST_F(MakerServiceTest, RefusesAMissingOrBadProgrammOrDatum) {
    const auto service = start({});
    // Each query must give 400: no query, no program, another program, the name in other letter
    // case, no date, an empty date, a date with dashes, a day that does not exist, seven or nine
    // digits, a leading sign, and digits outside ASCII.
    for (const char* query : {
             "", "Datum=20170107", "Programm=Lotto&Datum=20170107", "Programm=kronkugel&Datum=20170107",
             "Programm=Kronkugel", "Programm=Kronkugel&Datum=", "Programm=Kronkugel&Datum=2017-01-07",
             "Programm=Kronkugel&Datum=20170230", "Programm=Kronkugel&Datum=2017017",
             "Programm=Kronkugel&Datum=201701071", "Programm=Kronkugel&Datum=+2017010",
             "Programm=Kronkugel&Datum=%EF%BC%92%EF%BC%90170107", // full-width digits
         }) {
        SCOPED_TRACE(query);
        EXPECT_EQ(get(at(*service, QStringLiteral("lotto/uslotto.asp?") + QLatin1String(query))).status, 400);
    }
}

TEST_F(MakerServiceTest, ServesEveryArchiveLineOfADayInFileOrder) {
    ServiceOptions options;
    options.today = QDate(2017, 1, 14);
    options.archive = writeFile(QStringLiteral("archive.csv"), "date,n1,n2,n3,n4,n5,bonus,multiplier\n"
                                                               "2017-01-07,3,11,37,52,69,5,2\n"
                                                               "2017-01-11,70,1,2,3,4,5,6\n"
                                                               "2017-01-11,40,3,69,12,7,26,0\n"
                                                               "2017-01-11,1,2,3,4,5,1,10\n"
                                                               "2017-01-18,1,2,3,4,5,1,10\n");
    const auto service = start(options);
    // Exactly one rejection is reported, with the number of the file line it came from.
    ASSERT_EQ(service->archiveRejections().size(), 1u);
    EXPECT_EQ(service->archiveRejections()[0].line, 3);

    EXPECT_EQ(get(at(*service, drawsOf(QDate(2017, 1, 7)))).body, QByteArray("3,11,37,52,69,5,2\r\n"));
    // Both valid lines of that day come back in file order; the first five numbers of a line are
    // sorted, 40,3,69,12,7 becoming 3,7,12,40,69, while the last two fields stay as written.
    EXPECT_EQ(get(at(*service, drawsOf(QDate(2017, 1, 11)))).body,
              QByteArray("3,7,12,40,69,26,0\r\n1,2,3,4,5,1,10\r\n"));
    // An archive line dated after today still gives 404.
    EXPECT_EQ(get(at(*service, drawsOf(QDate(2017, 1, 18)))).status, 404); // after today
    EXPECT_EQ(get(at(*service, drawsOf(QDate(2017, 1, 4)))).status, 404);  // not in the archive

    // The test hook replaces a day's answer, whatever the archive holds.
    service->setDayAnswer(QDate(2017, 1, 7), 200, "Keine Daten vorhanden");
    // The hook sets both the status and the body; 503 with the body "busy" is sent as given.
    service->setDayAnswer(QDate(2017, 1, 11), 503, "busy");
    EXPECT_EQ(get(at(*service, drawsOf(QDate(2017, 1, 7)))).body, QByteArray("Keine Daten vorhanden"));
    const Answer busy = get(at(*service, drawsOf(QDate(2017, 1, 11))));
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(busy.body, QByteArray("busy"));

    // An archive that cannot be read is named in the error.
    ServiceOptions missing;
    missing.archive = m_dir.filePath(QStringLiteral("missing.csv"));
    // Building the service with an archive that cannot be read throws; the failure below is
    // reached only if no exception comes.
    try {
        MakerService broken(missing);
        ADD_FAILURE() << "a missing archive must be refused";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("missing.csv"), std::string::npos) << error.what();
    }
}

TEST_F(MakerServiceTest, GivesTheCartAddressOrAMessagePage) {
    const auto service = start({});
    const Answer cart =
        get(at(*service, QStringLiteral("lotto/lotto.asp?Spiel=Kronkugel&Wo=Lottoland&Tipps=12")));
    EXPECT_EQ(cart.status, 200);
    // The body is only the address of the cart page, built from the base address, with no markup.
    EXPECT_EQ(cart.body, service->baseAddress().toEncoded() + "lotto/warenkorb2.asp?");

    // A wrong or missing game, a missing count, a count of 0 or 13 and a count that is no number
    // are each refused; 12 is accepted above.
    for (const char* query : {"Spiel=Lotto&Wo=Lottoland&Tipps=2", "Wo=Lottoland&Tipps=2",
                              "Spiel=Kronkugel&Wo=Lottoland&Tipps=0", "Spiel=Kronkugel&Wo=Lottoland&Tipps=13",
                              "Spiel=Kronkugel&Wo=Lottoland&Tipps=x", "Spiel=Kronkugel&Wo=Lottoland"}) {
        SCOPED_TRACE(query);
        const Answer refused = get(at(*service, QStringLiteral("lotto/lotto.asp?") + QLatin1String(query)));
        EXPECT_EQ(refused.status, 400);
        EXPECT_TRUE(refused.contentType.startsWith("text/html"));
        // A refusal is an HTML message page with status 400, not plain text.
        EXPECT_TRUE(refused.body.contains("Mitteilung"));
    }
}

TEST_F(MakerServiceTest, CartPageListsTheRowsAndEscapesThem) {
    const auto service = start({});
    const Answer page = get(
        at(*service, QStringLiteral("lotto/warenkorb2.asp?kasten1=1,2,3,4,5,6,&kasten2=,,,,,,"
                                    "&kasten3=%3Cscript%3Ealert(1)%3C/script%3E&kasten4=a%22b%26c&Tipps=3")));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    const QString body = QString::fromUtf8(page.body);
    EXPECT_TRUE(body.contains(QLatin1String("Warenkorb")));
    EXPECT_TRUE(body.contains(QLatin1String("<td>1,2,3,4,5,6,</td>"))) << body.toStdString();
    // The row with only empty fields is shown as "(leer)".
    EXPECT_TRUE(body.contains(QLatin1String("(leer)")));
    EXPECT_TRUE(body.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_TRUE(body.contains(QLatin1String("a&quot;b&amp;c")));
    // Characters from the query are escaped, so no script element can reach the page.
    EXPECT_FALSE(body.contains(QLatin1String("<script")));
    EXPECT_TRUE(body.contains(QLatin1String("Tipps: 3")));
}

TEST_F(MakerServiceTest, ServesScriptsWithTheirDateAndNothingOutsideTheirFolder) {
    const QString scripts = m_dir.filePath(QStringLiteral("Script"));
    ASSERT_TRUE(QDir().mkpath(scripts + QStringLiteral("/sub")));
    // Each file that must stay hidden holds "SECRET", so any leak shows in the body check below.
    writeFile(QStringLiteral("secret.txt"), "SECRET outside");
    writeFile(QStringLiteral("Script/.hidden.txt"), "SECRET hidden");
    writeFile(QStringLiteral("Script/sub/inner.txt"), "SECRET inner");
    // Served only for names ending in .txt: this .vks file, like a hidden file, a file in a
    // subfolder and a link leading outside, must not be served.
    writeFile(QStringLiteral("Script/Lottoland.vks"), "SECRET not txt");
    ASSERT_TRUE(
        QFile::link(m_dir.filePath(QStringLiteral("secret.txt")), scripts + QStringLiteral("/link.txt")));
    // A name with a blank, a dash, an underscore and more than one dot must still be served.
    const QString script = writeFile(QStringLiteral("Script/Lotto land-1_a.vks.txt"), "START [Z1_1]\r\n");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A fixed UTC time as the file's modification time, so the Last-Modified header can be
    // compared to the exact text.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC),
                                 QFileDevice::FileModificationTime));
    file.close();

    ServiceOptions options;
    options.scripts = scripts;
    const auto service = start(options);
    const Answer answer = get(at(*service, QStringLiteral("scripts/Lotto%20land-1_a.vks.txt")));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, QByteArray("START [Z1_1]\r\n"));
    EXPECT_EQ(answer.lastModified, QByteArray("Thu, 04 Mar 2021 05:06:07 GMT"));

    // Sent through rawGet so each target reaches the service exactly as written, encoded dots and
    // slashes and doubled slashes included.
    const quint16 port = service->baseAddress().port();
    for (const char* target : {
             "/scripts/..%2Fsecret.txt",
             "/scripts/../secret.txt",
             "/scripts/%2e%2e/secret.txt",
             "/scripts/%2e%2e%2fsecret.txt",
             "/scripts/%252e%252e%252fsecret.txt",
             "/scripts//"
             "etc/passwd",
             "/scripts/%2Fetc%2Fpasswd",
             "/scripts/.hidden.txt",
             "/scripts/%2ehidden.txt",
             "/scripts/sub/inner.txt",
             "/scripts/sub%2Finner.txt",
             "/scripts/link.txt",
             "/scripts/Lottoland.vks",
             "/scripts/missing.txt",
             "/scripts/",
             "/Script/Lottoland.vks",
         }) {
        SCOPED_TRACE(target);
        const Answer refused = rawGet(port, target);
        // Every refused target gets 404, and no body may contain any secret file's text.
        EXPECT_EQ(refused.status, 404);
        EXPECT_FALSE(refused.body.contains("SECRET"));
    }

    // Without a scripts folder nothing is served there.
    const auto bare = start({});
    // The options of this second service have no scripts folder.
    EXPECT_EQ(get(at(*bare, QStringLiteral("scripts/Lotto%20land-1_a.vks.txt"))).status, 404);
}

TEST_F(MakerServiceTest, LogsEveryRequestOnOneLine) {
    const auto service = start({});
    QStringList served;
    QObject::connect(service.get(), &MakerService::requestServed,
                     [&served](const QString& line) { served.append(line); });
    const quint16 port = service->baseAddress().port();
    EXPECT_EQ(rawGet(port, "/lotto/uslotto.asp?Programm=Kronkugel&Datum=19971108").status, 200);
    EXPECT_EQ(rawGet(port, "/lotto/uslotto.asp?Programm=Kronkugel&Datum=19971109").status, 404);
    // A POST to the draw path is not answered as a draw.
    EXPECT_EQ(rawGet(port, "/lotto/uslotto.asp?Programm=Kronkugel&Datum=19971108", "POST").status, 404);
    EXPECT_EQ(rawGet(port, "/index.html?a=%251%0D%0Ax").status, 404);
    // The encoded dot in the path still reaches the draw answer, so the path is decoded before
    // routing.
    EXPECT_EQ(rawGet(port, "/lotto/uslotto%2Easp?Programm=Kronkugel&Datum=19971108").status, 200);

    // Every request is counted, the refused ones too.
    EXPECT_EQ(service->requestCount(), 5);
    ASSERT_EQ(served.size(), 5);
    EXPECT_EQ(served[0].toStdString(),
              "127.0.0.1 GET /lotto/uslotto.asp?Programm=Kronkugel&Datum=19971108 200");
    EXPECT_EQ(served[1].toStdString(),
              "127.0.0.1 GET /lotto/uslotto.asp?Programm=Kronkugel&Datum=19971109 404");
    EXPECT_EQ(served[2].toStdString(),
              "127.0.0.1 POST /lotto/uslotto.asp?Programm=Kronkugel&Datum=19971108 404");
    // A percent sign or a line break in the target stays encoded, on the same line.
    EXPECT_EQ(served[3].toStdString(), "127.0.0.1 GET /index.html?a=%251%0D%0Ax 404");
}

// What a client sees of one answer on the wire: the bytes, and how the connection ended.
struct Wire {
    // Open means the reading stopped while the connection still stood.
    enum class End { Open, Closed, Reset };
    QByteArray bytes;
    End end = End::Open;
    int pieces = 0; ///< reads that brought body bytes

    // -1 until the blank line that ends the head has come.
    qsizetype headEnd() const { return bytes.indexOf("\r\n\r\n"); }
    QByteArray head() const { return headEnd() < 0 ? QByteArray() : bytes.left(headEnd()); }
    // Empty until the head is whole; afterwards everything after the blank line, whatever its
    // framing.
    QByteArray body() const { return headEnd() < 0 ? QByteArray() : bytes.mid(headEnd() + 4); }
    // The second word of the first line, or 0 if that line has no space.
    int status() const {
        const QList<QByteArray> parts = bytes.left(bytes.indexOf("\r\n")).split(' ');
        return parts.size() > 1 ? parts[1].toInt() : 0;
    }
    std::optional<qsizetype> contentLength() const {
        // Lines are split at '\n', so each keeps its '\r'; trimmed() drops it. 15 is the length of
        // "content-length:", and only the first such line counts.
        for (const QByteArray& line : head().split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                return line.mid(15).trimmed().toLongLong();
            }
        }
        return std::nullopt;
    }
    /// The value of the header `name` (any case), if the head has it.
    std::optional<QByteArray> header(const QByteArray& name) const {
        // The name is compared in lower case with a colon added, so "Connection" matches
        // "connection:"; the first matching line wins and its value is trimmed.
        const QByteArray key = name.toLower() + ':';
        for (const QByteArray& line : head().split('\n')) {
            if (line.toLower().startsWith(key)) {
                return line.mid(key.size()).trimmed();
            }
        }
        return std::nullopt;
    }
    /// The answer after the interim ones (1xx), which end in their head.
    Wire finalAnswer() const {
        Wire rest = *this;
        // Removes each complete head that starts "HTTP/1.1 1": "HTTP/1.1 100
        // Continue\r\n\r\nHTTP/1.1 200 OK..." leaves the 200 answer. An interim head that is still
        // incomplete is kept.
        while (rest.bytes.startsWith("HTTP/1.1 1") && rest.headEnd() >= 0) {
            rest.bytes.remove(0, rest.headEnd() + 4);
        }
        return rest;
    }
};

// A body in the chunked transfer coding, taken apart.
struct Chunks {
    QByteArray body;         ///< the chunks' data, joined
    QList<QByteArray> sizes; ///< the chunk size lines, extensions and all
    bool last = false;       ///< the last chunk and the end of the (empty) trailer came
    bool malformed = false;  ///< a size line that is no hex number, or a chunk not ending in CRLF
};

// Walks size line, data and closing CRLF in turn. "3;x\r\nabc\r\n0\r\n\r\n" gives the sizes "3;x"
// and "0", the body "abc" and last set. Input that stops early returns what was read so far
// without marking it malformed.
Chunks dechunk(const QByteArray& bytes) {
    Chunks chunks;
    qsizetype at = 0;
    while (true) {
        const qsizetype lineEnd = bytes.indexOf("\r\n", at);
        if (lineEnd < 0) {
            return chunks;
        }
        const QByteArray line = bytes.mid(at, lineEnd - at);
        chunks.sizes << line;
        bool hex = false;
        // The extension after ';' is cut off before the size is read as hex.
        const qsizetype size = line.split(';').constFirst().toLongLong(&hex, 16);
        if (!hex) {
            chunks.malformed = true;
            return chunks;
        }
        if (size == 0) {
            // Last only when nothing but the CRLF of an empty trailer follows the zero chunk; any
            // other bytes there leave it false.
            chunks.last = bytes.mid(lineEnd + 2) == "\r\n";
            return chunks;
        }
        // Not yet enough bytes for the data and its CRLF: the chunks so far are returned.
        if (bytes.size() < lineEnd + 2 + size + 2) {
            return chunks;
        }
        chunks.body += bytes.mid(lineEnd + 2, size);
        if (bytes.mid(lineEnd + 2 + size, 2) != "\r\n") {
            chunks.malformed = true;
            return chunks;
        }
        // The next size line starts right after this chunk's closing CRLF.
        at = lineEnd + 2 + size + 2;
    }
}

// What `gzip -dc` makes of `data` and its exit status; nothing when there is no gzip program.
std::optional<std::pair<QByteArray, int>> gunzip(const QByteArray& data) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    // -dc reads the compressed stream from standard input and writes the result to standard
    // output.
    process.start(program, {QStringLiteral("-dc")});
    EXPECT_TRUE(process.waitForStarted(30000));
    process.write(data);
    // Closing the write channel gives gzip the end of its input; without it gzip would wait for
    // more.
    process.closeWriteChannel();
    QByteArray out;
    // Output is read while gzip runs, and once more after it stops, for what came with its exit.
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(1000);
        out += process.readAllStandardOutput();
    }
    out += process.readAllStandardOutput();
    // A crash gives -1, so only a normal exit reports gzip's own status.
    return std::pair(out, process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1);
}

// Lowest byte first: 0x414FA339 becomes the bytes 39, A3, 4F, 41. The gzip trailer stores both the
// CRC and the length this way.
QByteArray littleEndian32(quint32 value) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// One GET through a plain socket that notes whether the connection ended in order (FIN) or was
// reset (RST), which Qt's sockets do not tell apart. Reading stops at the end of the connection,
// once a body of announced length is whole (unless the head says "Connection: close"), or, when `headOnly`,
// once the head is there; with a `whole`, once it says what arrived is whole.
Wire rawExchange(quint16 port, const QByteArray& target, bool headOnly = false,
                 const std::function<bool(const Wire&)>& whole = {}) {
    Wire wire;
    // A plain socket, because only recv's error tells a reset apart from an orderly end.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connection is taken by the listening socket's backlog; the service accepts it later.
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // No Connection: close here, so the service may keep the connection open; the done check then
    // relies on the announced length.
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    EXPECT_EQ(::send(fd, request.constData(), static_cast<size_t>(request.size()), 0), request.size());
    const auto done = [&] {
        // A given `whole` decides alone while the connection stands; once it has ended, reading
        // always stops.
        if (whole && wire.end == Wire::End::Open) {
            return whole(wire);
        }
        // Before the head is whole, only the end of the connection stops the reading.
        if (wire.end != Wire::End::Open || wire.headEnd() < 0) {
            return wire.end != Wire::End::Open;
        }
        if (headOnly) {
            return true;
        }
        // An answer that says the connection ends after it is read to that end.
        const std::optional<qsizetype> length = wire.contentLength();
        return length && wire.body().size() >= *length && wire.header("Connection") != "close";
    };
    // The socket's readiness wakes the loop: data, the end of the connection or a reset.
    const auto readSome = [&] {
        // MSG_DONTWAIT keeps a wake-up without data from blocking the event loop.
        char buffer[65536];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            const bool hadHead = wire.headEnd() >= 0;
            wire.bytes.append(buffer, got);
            // A read counts as a body piece when the head was already whole, or when this read
            // completed the head and brought body bytes with it.
            if (hadHead || wire.body().size() > 0) {
                ++wire.pieces;
            }
        } else if (got == 0) {
            wire.end = Wire::End::Closed;
        } else if (errno == ECONNRESET) {
            wire.end = Wire::End::Reset;
        }
    };
    // The notifier turns the descriptor's readiness into calls of readSome from the event loop
    // that runUntil spins.
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, readSome);
    runUntil(done);
    // Disabled before the descriptor is closed, so the notifier no longer watches it.
    readable.setEnabled(false);
    ::close(fd);
    return wire;
}

TEST(FaultPlanTest, ReadsNamesSeparatedByCommasBlanksAndLinesWithComments) {
    using kk::service::Fault;
    const auto plan =
        kk::service::parseFaultPlan(QStringLiteral("ok,404 cut-close\n# a comment, dup\n\ntrickle,,long"));
    // The parse gives either the list of faults or a QString with the error.
    ASSERT_TRUE(std::holds_alternative<std::vector<Fault>>(plan));
    EXPECT_EQ(
        std::get<std::vector<Fault>>(plan),
        (std::vector<Fault>{Fault::Ok, Fault::Status404, Fault::CutClose, Fault::Trickle, Fault::Long}));
    const QStringList names = kk::service::faultNames();
    for (const QString& name : names) {
        // Every name turns into a fault and back into the same name.
        EXPECT_EQ(kk::service::faultName(*kk::service::faultFromName(name)), name);
    }
    // No two faults share a name.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(std::get<std::vector<Fault>>(
                  kk::service::parseFaultPlan(QStringLiteral("100 gzip-cut,redirect-loop"))),
              (std::vector<Fault>{Fault::Status100, Fault::GzipCut, Fault::RedirectLoop}));
    // Names are matched exactly: other letter case, an underscore, extra digits, a semicolon
    // between names and names that are not in the list are all refused.
    for (const char* bad : {"teapot", "OK", "cut_close", "4040", "ok;404", "GZIP", "redirect-once", "302"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(std::holds_alternative<QString>(kk::service::parseFaultPlan(QString::fromLatin1(bad))));
    }
}

TEST(GzipTest, ChecksumsAndStreamsThatGzipReads) {
    struct Sum {
        const char* text;
        quint32 crc;
    };
    for (const Sum& sum : {Sum{"", 0}, Sum{"a", 0xE8B7BE43}, Sum{"123456789", 0xCBF43926},
                           Sum{"The quick brown fox jumps over the lazy dog", 0x414FA339}}) {
        SCOPED_TRACE(sum.text);
        // A fixed text and its known CRC-32; the empty text gives 0.
        EXPECT_EQ(kk::service::crc32(QByteArrayView(sum.text)), sum.crc);
    }

    const QByteArray header("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    EXPECT_EQ(kk::service::gzipHeader(), header);
    // Stored blocks hold at most 65535 bytes; none is the last, the empty one is a sync flush.
    EXPECT_EQ(kk::service::storedBlocks({}), QByteArray("\x00\x00\x00\xff\xff", 5));
    // A block is a flag byte of 0, its length in two little-endian bytes, the one's complement of
    // the length in two more, then the data: "ab" gives length 2 and 7 bytes in all.
    EXPECT_EQ(kk::service::storedBlocks("ab"), QByteArray("\x00\x02\x00\xfd\xff"
                                                          "ab",
                                                          7));
    QByteArray noise;
    for (int i = 0; i < 70000; ++i) {
        // Filler bytes computed from the index, enough for more than one block.
        noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    }
    const QByteArray blocks = kk::service::storedBlocks(noise);
    // 70000 bytes need two blocks, 65535 + 4465, and each adds 5 bytes of framing.
    ASSERT_EQ(blocks.size(), noise.size() + 2 * 5);
    EXPECT_EQ(blocks.left(5), QByteArray("\x00\xff\xff\x00\x00", 5));
    EXPECT_EQ(blocks.mid(5 + 65535, 5), QByteArray("\x00\x71\x11\x8e\xee", 5)); // 4465 bytes left

    for (const QByteArray& data :
         {QByteArray(), QByteArray("16,17,20,52,64,8,2\r\n"), noise, QByteArray(300000, '7')}) {
        SCOPED_TRACE(data.size());
        const QByteArray packed = kk::service::gzip(data);
        EXPECT_TRUE(packed.startsWith(header));
        // The stream ends with the CRC-32 of the data, then its length, both little-endian.
        EXPECT_EQ(packed.right(8), littleEndian32(kk::service::crc32(data)) +
                                       littleEndian32(static_cast<quint32>(data.size())));
        // The same data in stored blocks, ended by an empty last one, is a gzip member too.
        const QByteArray stored = header + kk::service::storedBlocks(data) +
                                  QByteArray("\x01\x00\x00\xff\xff", 5) + packed.right(8);
        for (const QByteArray& member : {packed, stored}) {
            const auto unpacked = gunzip(member);
            if (!unpacked) {
                // Without a gzip program the rest of this test is skipped.
                GTEST_SKIP() << "no gzip program to read the streams back";
            }
            EXPECT_EQ(unpacked->second, 0);
            EXPECT_EQ(unpacked->first, data);
        }
    }
}

// Every fault as it goes over the wire, on a day with draws and on a day without: the status,
// whether a length is announced, the body that arrives and how the connection ends.
// What arrives of a day's normal body under a fault, for the tables of the fault tests.
const auto same = [](const QByteArray& body) {
    return body;
};
// One character into the last field of the last line, where cut-close and chunked-cut cut.
const auto lastLineCut = [](const QByteArray& body) {
    // Only the trailing line breaks are stripped for the search; the cut is then taken from the
    // body itself.
    QByteArray lines = body;
    while (lines.endsWith('\n') || lines.endsWith('\r')) {
        lines.chop(1);
    }
    // Keeps the last comma and one character after it: "1,2,3,4,5,1,10\r\n" becomes
    // "1,2,3,4,5,1,1".
    return body.left(lines.lastIndexOf(',') + 2);
};
// The short text of a status the fault put in place of the answer.
const auto statusText = [](const char* text) {
    // The fault's text replaces the answer, so the normal body is ignored.
    return [text](const QByteArray&) {
        return QByteArray(text);
    };
};

TEST_F(MakerServiceTest, FaultPlanSpoilsTheDayAnswersInTurn) {
    using kk::service::Fault;
    using End = Wire::End;
    const QDate today(2024, 1, 10);
    const QDate drawDay(2024, 1, 6);
    const QDate noDraw(2024, 1, 7);
    const QByteArray sequence(kk::service::kControlSequence);
    const auto firstLine = [](const QByteArray& body) {
        // Everything up to and including the first '\n'.
        return body.left(body.indexOf('\n') + 1);
    };
    struct Case {
        const char* name;
        QDate day;
        int status;
        bool announcesLength;
        std::function<QByteArray(const QByteArray&)> body; ///< what arrives, from the normal body
        End end;
    };
    const auto half = [](const QByteArray& body) {
        // The first half of the body, rounded down for an odd length.
        return body.left(body.size() / 2);
    };
    const Case cases[] = {
        {"ok", drawDay, 200, true, same, End::Open},
        {"ok", noDraw, 404, true, same, End::Open},
        {"404", drawDay, 404, true, statusText("404 Not Found\n"), End::Open},
        {"410", drawDay, 410, true, statusText("410 Gone\n"), End::Open},
        {"429", drawDay, 429, true, statusText("429 Too Many Requests\n"), End::Open},
        {"500", drawDay, 500, true, statusText("500 Internal Server Error\n"), End::Open},
        {"502", drawDay, 502, true, statusText("502 Bad Gateway\n"), End::Open},
        {"503", drawDay, 503, true, statusText("503 Service Unavailable\n"), End::Open},
        {"close", drawDay, 200, false, same, End::Closed},
        {"close", noDraw, 404, false, same, End::Closed},
        {"cut-close", drawDay, 200, false, lastLineCut, End::Closed},
        {"cut", drawDay, 200, true, half, End::Closed},
        {"cut", noDraw, 404, true, half, End::Closed},
        {"trickle", drawDay, 200, true, same, End::Open},
        {"dup", drawDay, 200, true, [&](const QByteArray& body) { return firstLine(body) + body; },
         End::Open},
        {"nonl", drawDay, 200, true, [](const QByteArray& body) { return body.chopped(2); }, End::Open},
        {"ctrl", drawDay, 200, true,
         [&](const QByteArray& body) { return sequence + "\r\n" + body + sequence; }, End::Open},
        {"ctrl", noDraw, 200, true, [&](const QByteArray&) { return sequence + "\r\n" + sequence; },
         End::Open},
        {"long", drawDay, 200, true,
         [](const QByteArray& body) {
             return body + QByteArray(kk::service::kLongLineBytes - 2, '7') + "\r\n";
         },
         End::Open},
        {"long", noDraw, 200, true,
         [](const QByteArray&) { return QByteArray(kk::service::kLongLineBytes - 2, '7') + "\r\n"; },
         End::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + c.day.toString(Qt::ISODate).toStdString());
        // A fresh service per case, so its plan holds just this one fault.
        ServiceOptions options;
        options.today = today;
        // The pause between trickled pieces; short, so the test stays quick, yet long enough for
        // separate reads.
        options.trickleMs = 10;
        options.faults = {*kk::service::faultFromName(QString::fromLatin1(c.name))};
        const auto service = start(options);
        QStringList served;
        QObject::connect(service.get(), &MakerService::requestServed,
                         [&served](const QString& line) { served.append(line); });
        const QByteArray target = '/' + drawsOf(c.day).toLatin1();
        // reply() computes the unspoiled answer without the network; mid(18) leaves only the
        // query.
        const QByteArray normal = service->reply("GET", "/lotto/uslotto.asp", drawsOf(c.day).mid(18)).body;
        // A draw day's normal body ends in CRLF; a day without a draw may not.
        ASSERT_TRUE(normal.endsWith("\r\n") || c.day == noDraw) << normal.toStdString();

        const Wire wire = rawExchange(service->baseAddress().port(), target);
        EXPECT_EQ(wire.status(), c.status);
        EXPECT_EQ(wire.contentLength().has_value(), c.announcesLength);
        // When the connection stays open, the announced length must match the body that came.
        if (c.announcesLength && c.end == End::Open) {
            EXPECT_EQ(wire.contentLength(), wire.body().size());
        }
        EXPECT_EQ(wire.body(), c.body(normal));
        EXPECT_EQ(wire.end, c.end);
        if (QByteArrayView(c.name) == "trickle") {
            // Trickling must send the body in more than one read.
            EXPECT_GT(wire.pieces, 1) << "the body came at once";
        }
        if (QByteArrayView(c.name) == "ctrl") {
            // The control sequence also stands in the status line after the reason phrase.
            EXPECT_TRUE(wire.head().startsWith("HTTP/1.1 200 OK " + sequence + "\r\n"));
        }
        // The plan is used up: the next answer goes out whole, and the log names both.
        const Wire after = rawExchange(service->baseAddress().port(), target);
        EXPECT_EQ(after.body(), normal);
        ASSERT_EQ(served.size(), 2);
        EXPECT_TRUE(served[0].endsWith(QStringLiteral(" fault %1").arg(QString::fromLatin1(c.name))))
            << served[0].toStdString();
        // The second request finds the plan used up and is logged with its own status and "fault
        // ok".
        EXPECT_TRUE(served[1].endsWith(QStringLiteral(" 200 fault ok")) ||
                    served[1].endsWith(QStringLiteral(" 404 fault ok")))
            << served[1].toStdString();
    }
}

// The faults that end the connection early: a stall sends the head and keeps the connection
// open without a byte of the body; a reset ends it with RST, after at most the head and half of
// the body.
TEST_F(MakerServiceTest, FaultPlanStallsAndResets) {
    ServiceOptions options;
    options.today = QDate(2024, 1, 10);
    options.faults = {kk::service::Fault::Stall, kk::service::Fault::Reset};
    const auto service = start(options);
    const QByteArray target = '/' + drawsOf(QDate(2024, 1, 6)).toLatin1();
    const QByteArray normal =
        service->reply("GET", "/lotto/uslotto.asp", drawsOf(QDate(2024, 1, 6)).mid(18)).body;

    // headOnly, because the body of a stalled answer never comes and only the head can be waited
    // for.
    const Wire stalled = rawExchange(service->baseAddress().port(), target, true);
    EXPECT_EQ(stalled.status(), 200);
    // The stalled head still announces the length of the full body.
    EXPECT_EQ(stalled.contentLength(), normal.size());
    EXPECT_EQ(stalled.body(), QByteArray());
    EXPECT_EQ(stalled.end, Wire::End::Open);

    const Wire reset = rawExchange(service->baseAddress().port(), target);
    EXPECT_EQ(reset.end, Wire::End::Reset);
    // rawHead with the normal length plus half the body is the most a client may receive; what
    // came must be a prefix of it, possibly shorter.
    const QByteArray most = kk::service::rawHead(200, "OK", normal.size()) + normal.left(normal.size() / 2);
    EXPECT_TRUE(most.startsWith(reset.bytes)) << reset.bytes.toStdString();
}

// The faults of other statuses, redirects, content encodings and the chunked transfer coding, on
// a day with draws and on a day without: the final status, how the body is framed, the content
// encoding and the body once unframed (and, for gzip, once decoded).
TEST_F(MakerServiceTest, FaultPlanSpoilsStatusRedirectEncodingAndChunks) {
    using End = Wire::End;
    const QDate today(2024, 1, 10);
    const QDate drawDay(2024, 1, 6);
    const QDate noDraw(2024, 1, 7);
    enum class Framing { Length, Chunked, NoBody };
    enum class Gzip { No, Whole, Cut };
    struct Case {
        const char* name;
        QDate day;
        int status;
        Framing framing;
        QByteArray encoding; ///< Content-Encoding; empty: none
        Gzip gzip;
        std::function<QByteArray(const QByteArray&)> body; ///< the body, from the normal one
        End end;
    };
    const auto nothing = [](const QByteArray&) {
        return QByteArray();
    };
    const auto bomb = [](const QByteArray&) {
        return QByteArray(kk::service::kGzipBombBytes, kk::service::kGzipBombByte);
    };
    const auto firstChunk = [](const QByteArray& body) {
        return body.left(kk::service::kChunkBytes);
    };
    const Case cases[] = {
        {"100", drawDay, 200, Framing::Length, {}, Gzip::No, same, End::Open},
        {"100", noDraw, 404, Framing::Length, {}, Gzip::No, same, End::Open},
        {"201", drawDay, 201, Framing::Length, {}, Gzip::No, same, End::Open},
        {"201", noDraw, 201, Framing::Length, {}, Gzip::No, same, End::Open},
        {"206", drawDay, 206, Framing::Length, {}, Gzip::No, same, End::Open},
        {"204", drawDay, 204, Framing::NoBody, {}, Gzip::No, nothing, End::Open},
        {"304", drawDay, 304, Framing::NoBody, {}, Gzip::No, nothing, End::Open},
        {"304", noDraw, 304, Framing::NoBody, {}, Gzip::No, nothing, End::Open},
        {"301",
         drawDay,
         301,
         Framing::Length,
         {},
         Gzip::No,
         statusText("301 Moved Permanently\n"),
         End::Open},
        {"redirect", drawDay, 302, Framing::Length, {}, Gzip::No, statusText("302 Found\n"), End::Closed},
        {"redirect-loop", noDraw, 302, Framing::Length, {}, Gzip::No, statusText("302 Found\n"), End::Closed},
        {"gzip", drawDay, 200, Framing::Length, "gzip", Gzip::Whole, same, End::Open},
        {"gzip", noDraw, 404, Framing::Length, "gzip", Gzip::Whole, same, End::Open},
        {"gzip-bad", drawDay, 200, Framing::Length, "gzip", Gzip::No, same, End::Open},
        {"gzip-cut", drawDay, 200, Framing::Length, "gzip", Gzip::Cut, same, End::Open},
        {"gzip-bomb", drawDay, 200, Framing::Length, "gzip", Gzip::Whole, bomb, End::Open},
        {"br-bad", drawDay, 200, Framing::Length, "br", Gzip::No, same, End::Open},
        {"deflate-bad", noDraw, 404, Framing::Length, "deflate", Gzip::No, same, End::Open},
        {"chunked", drawDay, 200, Framing::Chunked, {}, Gzip::No, same, End::Open},
        {"chunked", noDraw, 404, Framing::Chunked, {}, Gzip::No, same, End::Open},
        {"chunked-cut", drawDay, 200, Framing::Chunked, {}, Gzip::No, lastLineCut, End::Closed},
        {"chunked-bad", drawDay, 200, Framing::Chunked, {}, Gzip::No, firstChunk, End::Closed},
        {"chunked-nonl",
         drawDay,
         200,
         Framing::Chunked,
         {},
         Gzip::No,
         [](const QByteArray& body) { return body.chopped(2); },
         End::Open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + c.day.toString(Qt::ISODate).toStdString());
        ServiceOptions options;
        options.today = today;
        options.faults = {*kk::service::faultFromName(QString::fromLatin1(c.name))};
        const auto service = start(options);
        QStringList served;
        QObject::connect(service.get(), &MakerService::requestServed,
                         [&served](const QString& line) { served.append(line); });
        const QByteArray target = '/' + drawsOf(c.day).toLatin1();
        const QByteArray normal = service->reply("GET", "/lotto/uslotto.asp", drawsOf(c.day).mid(18)).body;

        // The answer is judged after any interim 100 answer; a chunked body is whole once its last
        // chunk and empty trailer have come, and a body-less status needs only its head.
        const auto whole = [&c](const Wire& wire) {
            const Wire answer = wire.finalAnswer();
            if (answer.headEnd() < 0) {
                return false;
            }
            switch (c.framing) {
            case Framing::Length:
                return answer.contentLength() && answer.body().size() >= *answer.contentLength() &&
                       answer.header("Connection") != "close";
            case Framing::Chunked:
                return dechunk(answer.body()).last;
            case Framing::NoBody:
                return true;
            }
            return true;
        };
        const Wire wire = rawExchange(service->baseAddress().port(), target, false, whole);
        const Wire answer = wire.finalAnswer();
        // Only the "100" fault sends the interim "100 Continue" answer before the final one.
        EXPECT_EQ(wire.bytes.startsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 "),
                  QByteArrayView(c.name) == "100");
        EXPECT_EQ(answer.status(), c.status);
        // The added CRLF lets a head that is only the status line still match.
        EXPECT_TRUE((answer.head() + "\r\n")
                        .startsWith("HTTP/1.1 " + QByteArray::number(c.status) + ' ' +
                                    kk::service::reasonPhrase(c.status) + "\r\n"))
            << answer.head().toStdString();
        EXPECT_EQ(answer.header("Content-Encoding").value_or(QByteArray()), c.encoding);
        // Only 302 carries a Location; the 301 of the plan has none.
        EXPECT_EQ(answer.header("Location").has_value(), c.status == 302);
        EXPECT_EQ(wire.end, c.end);

        QByteArray body;
        switch (c.framing) {
        case Framing::Length:
            EXPECT_FALSE(answer.header("Transfer-Encoding"));
            EXPECT_EQ(answer.contentLength(), answer.body().size());
            body = answer.body();
            break;
        case Framing::Chunked: {
            EXPECT_EQ(answer.header("Transfer-Encoding"), QByteArray("chunked"));
            EXPECT_FALSE(answer.contentLength());
            const Chunks chunks = dechunk(answer.body());
            // The last chunk comes exactly when the connection stays open; the cut variants close
            // it early.
            EXPECT_EQ(chunks.last, c.end == End::Open);
            EXPECT_EQ(chunks.malformed, QByteArrayView(c.name) == "chunked-bad");
            EXPECT_GT(chunks.sizes.size(), 1);
            EXPECT_EQ(chunks.sizes.value(0), "7" + QByteArray(kk::service::kChunkExtension));
            body = chunks.body;
            break;
        }
        case Framing::NoBody:
            EXPECT_FALSE(answer.contentLength());
            EXPECT_FALSE(answer.header("Transfer-Encoding"));
            EXPECT_EQ(answer.body(), QByteArray());
            break;
        }

        const QByteArray expected = c.body(normal);
        const QByteArray header = kk::service::gzipHeader();
        switch (c.gzip) {
        case Gzip::No:
            EXPECT_EQ(body, expected);
            break;
        case Gzip::Whole:
            EXPECT_TRUE(body.startsWith(header));
            EXPECT_EQ(body.right(8), littleEndian32(kk::service::crc32(expected)) +
                                         littleEndian32(static_cast<quint32>(expected.size())));
            // Even the bomb, whose decoded size is kGzipBombBytes, travels in less than 64 KiB.
            EXPECT_LT(body.size(), 64 * 1024);
            if (const auto unpacked = gunzip(body)) {
                EXPECT_EQ(unpacked->second, 0);
                EXPECT_TRUE(unpacked->first == expected) << unpacked->first.size() << " bytes";
            }
            break;
        case Gzip::Cut: {
            // The header, one stored block that is not the last, and nothing after it.
            const quint16 length = static_cast<quint16>(expected.size());
            const QByteArray block = QByteArray(1, '\0') + littleEndian32(length).left(2) +
                                     littleEndian32(static_cast<quint16>(~length)).left(2) + expected;
            EXPECT_EQ(body, header + block);
            if (const auto unpacked = gunzip(body)) {
                // gzip reports the missing end with a nonzero status, yet still hands out the data
                // it read.
                EXPECT_NE(unpacked->second, 0) << "gzip took a stream without its end";
                EXPECT_EQ(unpacked->first, expected);
            }
            break;
        }
        }

        // The plan is used up: the next answer goes out whole, and the log names both.
        const Wire after = rawExchange(service->baseAddress().port(), target);
        EXPECT_EQ(after.body(), normal);
        ASSERT_EQ(served.size(), 2);
        EXPECT_TRUE(
            served[0].endsWith(QStringLiteral(" %1 fault %2").arg(c.status).arg(QString::fromLatin1(c.name))))
            << served[0].toStdString();
        // The second answer finds the plan used up.
        EXPECT_TRUE(served[1].endsWith(QStringLiteral(" fault ok"))) << served[1].toStdString();
    }
}

// A redirect of the plan leads to the same address with kkredirect added. Following it uses no
// fault: "once" is answered as it is, "loop" leads back to itself; neither is spoiled.
TEST_F(MakerServiceTest, FaultPlanRedirectsWithoutUsingItsFaults) {
    using kk::service::Fault;
    ServiceOptions options;
    options.today = QDate(2024, 1, 10);
    // Only requests without the kkredirect item use up the plan, one fault each, in this order.
    options.faults = {Fault::Redirect, Fault::RedirectLoop, Fault::Redirect, Fault::Status503};
    const auto service = start(options);
    QStringList served;
    QObject::connect(service.get(), &MakerService::requestServed,
                     [&served](const QString& line) { served.append(line); });
    const quint16 port = service->baseAddress().port();
    const QString day = drawsOf(QDate(2024, 1, 6));
    const QByteArray target = '/' + day.toLatin1();
    const QByteArray address = service->baseAddress().toEncoded() + day.toLatin1();
    const QByteArray normal = service->reply("GET", "/lotto/uslotto.asp", day.mid(18)).body;
    ASSERT_FALSE(normal.isEmpty());

    // The routing leaves the added item out of the answer itself.
    const MakerService::Reply followed =
        service->reply("GET", "/lotto/uslotto.asp", day.mid(18) + QStringLiteral("&kkredirect=once"));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, normal);
    EXPECT_TRUE(followed.redirected);
    EXPECT_FALSE(followed.drawDay);

    const Wire once = rawExchange(port, target);
    EXPECT_EQ(once.status(), 302);
    EXPECT_EQ(once.header("Location"), address + "&kkredirect=once");
    // The redirect ends its connection, as the Closed end confirms.
    EXPECT_EQ(once.header("Connection"), QByteArray("close"));
    EXPECT_EQ(once.end, Wire::End::Closed);
    // Following the same redirect twice gives the full answer both times and uses up nothing.
    for (int time = 0; time < 2; ++time) {
        const Wire there = rawExchange(port, target + "&kkredirect=once");
        EXPECT_EQ(there.status(), 200);
        EXPECT_EQ(there.body(), normal);
    }

    const Wire loop = rawExchange(port, target);
    EXPECT_EQ(loop.status(), 302);
    EXPECT_EQ(loop.header("Location"), address + "&kkredirect=loop");
    // The loop redirect points back to its own address every time.
    for (int time = 0; time < 2; ++time) {
        const Wire again = rawExchange(port, target + "&kkredirect=loop");
        EXPECT_EQ(again.status(), 302);
        EXPECT_EQ(again.header("Location"), address + "&kkredirect=loop");
    }

    // Qt's client follows the redirect to the whole answer, which uses no fault either.
    const Answer viaQt = get(QUrl::fromEncoded(address));
    EXPECT_EQ(viaQt.status, 200);
    EXPECT_EQ(viaQt.body, normal);

    // A bad request stays bad with the item; the plan then goes on where it was.
    EXPECT_EQ(rawExchange(port, "/lotto/uslotto.asp?Programm=Kronkugel&Datum=2024&kkredirect=once").status(),
              400);
    // So the fourth entry, 503, is the next one used.
    EXPECT_EQ(rawExchange(port, target).status(), 503);

    const QString plain = QStringLiteral("127.0.0.1 GET ") + QString::fromLatin1(target);
    const QStringList expected = {
        plain + QStringLiteral(" 302 fault redirect"),
        plain + QStringLiteral("&kkredirect=once 200 redirected"),
        plain + QStringLiteral("&kkredirect=once 200 redirected"),
        plain + QStringLiteral(" 302 fault redirect-loop"),
        plain + QStringLiteral("&kkredirect=loop 302 redirected"),
        plain + QStringLiteral("&kkredirect=loop 302 redirected"),
        plain + QStringLiteral(" 302 fault redirect"),
        plain + QStringLiteral("&kkredirect=once 200 redirected"),
        QStringLiteral("127.0.0.1 GET /lotto/uslotto.asp?Programm=Kronkugel&Datum=2024&kkredirect=once 400"),
        plain + QStringLiteral(" 503 fault 503"),
    };
    EXPECT_EQ(served.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// Qt's client, asking for the answer unencoded as the program does, puts the chunks back together.
TEST_F(MakerServiceTest, ChunkedAnswerReachesQtsClientWhole) {
    ServiceOptions options;
    options.today = QDate(2024, 1, 10);
    // One chunked fault for each of the two days below.
    options.faults = {kk::service::Fault::Chunked, kk::service::Fault::Chunked};
    const auto service = start(options);
    for (const QDate& day : {QDate(2024, 1, 6), QDate(2024, 1, 7)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const MakerService::Reply normal = service->reply("GET", "/lotto/uslotto.asp", drawsOf(day).mid(18));
        QNetworkAccessManager manager;
        manager.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(at(*service, drawsOf(day)));
        // Asks for no content coding, so the only framing left is the chunked one.
        request.setRawHeader("Accept-Encoding", "identity");
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        runUntil([&] { return reply->isFinished(); });
        ASSERT_TRUE(reply->isFinished());
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), normal.status);
        EXPECT_EQ(reply->rawHeader("Transfer-Encoding"), QByteArray("chunked"));
        // Qt joins the chunks into the same body reply() gives.
        EXPECT_EQ(reply->readAll(), normal.body);
    }
}

// The program: it names its address on one line, logs on standard error and refuses bad calls.
TEST_F(MakerServiceTest, ProgramAnnouncesItsAddressAndReportsFailures) {
    QProcess process;
    // KK_SERVICE_PROGRAM is set by the build; port 0 lets the system choose, and the chosen
    // address comes back on the first output line.
    process.start(QStringLiteral(KK_SERVICE_PROGRAM), {"--port", "0", "--seed", "7"});
    ASSERT_TRUE(process.waitForStarted(30000));
    // Waits for that line, or for the program to end early.
    runUntil([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; });
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const QString prefix = QStringLiteral("kronkugel-service listening on ");
    ASSERT_TRUE(line.startsWith(prefix)) << line.toStdString();
    const QUrl base(line.mid(prefix.size()));
    EXPECT_EQ(base.host(), QStringLiteral("127.0.0.1"));
    ASSERT_GT(base.port(), 0);

    const QDate first = kk::firstSyntheticDrawDay();
    const Answer answer = get(base.resolved(QUrl(drawsOf(first))));
    EXPECT_EQ(answer.status, 200);
    // The history up to the first draw day holds just that day's draw, so front() is the draw that
    // was served.
    const kk::TZiehung draw = kk::syntheticHistory(7, first).front();
    EXPECT_TRUE(answer.body.startsWith(QByteArray::number(draw.Zahlen[0]) + ','));
    QByteArray log;
    runUntil([&] {
        log += process.readAllStandardError();
        return log.contains('\n') || process.state() == QProcess::NotRunning;
    });
    // One log line on standard error for the one request, ended by a line break.
    EXPECT_EQ(log, "127.0.0.1 GET /" + drawsOf(first).toLatin1() + " 200\n");
    process.kill();
    process.waitForFinished(30000);

    // A taken port, a missing archive, bad arguments.
    QTcpServer taken;
    // Held until the end of the test, so its port stays taken for the first case.
    ASSERT_TRUE(taken.listen(QHostAddress(QHostAddress::LocalHost)));
    struct Case {
        QStringList arguments;
        int status;
    };
    // Status 1 is a failure while starting: a taken port, a missing archive, scripts folder or
    // plan file. Status 2 is a bad call: a port out of range, a negative seed, a bad bind address,
    // an unknown option, a stray argument, an unknown fault, or both --faults and --fault-file
    // given.
    const Case cases[] = {
        {{"--port", QString::number(taken.serverPort())}, 1},
        {{"--port", "0", "--archive", m_dir.filePath(QStringLiteral("missing.csv"))}, 1},
        {{"--port", "0", "--scripts", m_dir.filePath(QStringLiteral("none"))}, 1},
        {{"--port", "65536"}, 2},
        {{"--seed", "-1"}, 2},
        {{"--bind", "example"}, 2},
        {{"--colour"}, 2},
        {{"stray"}, 2},
        {{"--port", "0", "--faults", "ok,teapot"}, 2},
        {{"--port", "0", "--faults", "ok", "--fault-file", m_dir.filePath(QStringLiteral("plan.txt"))}, 2},
        {{"--port", "0", "--fault-file", m_dir.filePath(QStringLiteral("missing-plan.txt"))}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        process.start(QStringLiteral(KK_SERVICE_PROGRAM), c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), c.status);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        // Errors start with the program's name, and nothing goes to standard output.
        EXPECT_TRUE(process.readAllStandardError().startsWith("kronkugel-service: "));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
