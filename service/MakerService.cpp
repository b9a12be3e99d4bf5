/*
 * A local HTTP service that imitates the draw service and a shopping cart, and can spoil draw-day
 * answers according to a fault plan. The constructor builds one text body per past day from
 * synthetic or archived draws. listen binds a QTcpServer to HttpFrontEnd, whose handleRequest gets
 * an answer from reply and, for answers marked drawDay, takes the next fault of the plan. That
 * fault either lets spoilContent change the answer for QHttpServerResponse, or has sendSpoiled
 * write it raw to the socket. Faults are taken in plan order, one per draw-day answer, across all
 * connections, and every request ends in one log line through served.
 */
#include "MakerService.h"

#include "Gzip.h"
#include "RawAnswer.h"

#include "base/DayNumber.h"
#include "draws/SyntheticHistory.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QLocale>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <array>

namespace kk::service {

namespace {

// Requests must carry exactly these values for Programm and Spiel. A missing, differently cased or
// otherwise different value is refused.
const QString kProgramm = QStringLiteral("Kronkugel");
const QString kSpiel = QStringLiteral("Kronkugel");
// cartAddress accepts Tipps from 1 to kMostTips. cartPage looks only at the items kasten1 to
// kasten6.
constexpr int kMostTips = 12;
constexpr int kCartRows = 6;
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
// The query item a redirect of the fault plan adds to the address it leads to.
const QString kRedirectKey = QStringLiteral("kkredirect");

// Only the status and body are set. The content type and headers keep Reply's defaults.
MakerService::Reply text(int status, const QByteArray& body) {
    MakerService::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

MakerService::Reply html(int status, const QString& title, const QString& content) {
    MakerService::Reply reply;
    reply.status = status;
    reply.contentType = kHtml;
    // The title is escaped here, but content is inserted as given, so callers escape their own
    // parts, as message and cartPage do.
    reply.body =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                       "<body>\n<h1>%1</h1>\n%2</body></html>\n")
            .arg(title.toHtmlEscaped(), content)
            .toUtf8();
    return reply;
}

// The page a client shows its user when the service refuses a request.
MakerService::Reply message(const QString& text) {
    // The refusal is a 400 whose text is escaped into one paragraph.
    return html(400, QStringLiteral("Mitteilung"), QStringLiteral("<p>%1</p>\n").arg(text.toHtmlEscaped()));
}

// The first value of `key`, percent-decoded; a null string when the key is missing.
QString queryValue(const QUrlQuery& query, const QString& key) {
    // A missing key gives a null string, while "Datum=" gives an empty one. Both differ from
    // kProgramm and kSpiel and fail allDigits.
    if (!query.hasQueryItem(key)) {
        return {};
    }
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

bool allDigits(const QString& text) {
    // Empty text is refused, so "Tipps=" is no number. Only ASCII digits count.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// RFC 7231 IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT", always in English.
QByteArray httpDate(const QDateTime& time) {
    // The C locale keeps the day and month names in English whatever the system locale is. The
    // conversion to UTC makes the literal 'GMT' true.
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

// A script name may hold letters, digits, '-', '_', ' ' and '.', and must not start with a dot:
// no separator, no "..", no hidden file, nothing percent-encoded twice.
bool isScriptName(const QString& name) {
    // For example, "a.txt" passes, while ".a.txt", "a/b.txt", "a%2e.txt" and "a.csv" fail.
    // isLetterOrNumber also accepts non-ASCII letters.
    if (name.isEmpty() || name.size() > 255 || name.startsWith(QLatin1Char('.')) ||
        !name.endsWith(QLatin1String(".txt"))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
               c == QLatin1Char(' ') || c == QLatin1Char('.');
    });
}

QString remoteName(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

QByteArray methodName(QHttpServerRequest::Method method) {
    // This name feeds both the log line and reply, which answers anything other than "GET" with
    // 404.
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

// The body of Fault::GzipBomb, made at its first use: some 16 KiB that expand to 16 MiB.
const QByteArray& gzipBomb() {
    // The static is compressed once, on the first GzipBomb, and every later GzipBomb reuses the
    // same bytes for the life of the process.
    static const QByteArray bomb = gzip(QByteArray(kGzipBombBytes, kGzipBombByte));
    return bomb;
}

// A short answer of `status` whose body is its status line.
void replaceByStatus(MakerService::Reply& reply, int status) {
    reply.status = status;
    // The body becomes the status line alone: 503 gives "503 ", then reasonPhrase(503), then a
    // newline. The content type and headers stay as they were.
    reply.body = QByteArray::number(status) + ' ' + reasonPhrase(status) + '\n';
}

// Changes the answer as `fault` says when the fault leaves HTTP intact; false when the fault
// spoils the transfer itself, which then goes out raw (sendSpoiled). `address` is the absolute
// address of the request, where the redirects of the plan lead.
bool spoilContent(MakerService::Reply& reply, Fault fault, const QByteArray& address) {
    // A true return sends the reply through QHttpServerResponse in handleRequest. A false return
    // has sendSpoiled write it. Even for false, changes made here, such as the 302 body and
    // Location, are what sendSpoiled sends.
    switch (fault) {
    case Fault::Ok:
        return true;
    case Fault::Status301:
    case Fault::Status404:
    case Fault::Status410:
    case Fault::Status429:
    case Fault::Status500:
    case Fault::Status502:
    case Fault::Status503: {
        static const std::array<std::pair<Fault, int>, 7> statuses{{{Fault::Status301, 301},
                                                                    {Fault::Status404, 404},
                                                                    {Fault::Status410, 410},
                                                                    {Fault::Status429, 429},
                                                                    {Fault::Status500, 500},
                                                                    {Fault::Status502, 502},
                                                                    {Fault::Status503, 503}}};
        // find_if always finds an entry, because the case labels above are exactly the seven
        // faults in the table.
        const auto entry = std::find_if(statuses.begin(), statuses.end(),
                                        [fault](const auto& candidate) { return candidate.first == fault; });
        replaceByStatus(reply, entry->second);
        return true;
    }
    case Fault::Status201:
        reply.status = 201;
        return true;
    case Fault::Status206:
        reply.status = 206;
        return true;
    case Fault::Status204:
    case Fault::Status304:
        // Neither may have a body, which QHttpServerResponse would announce at length 0.
        reply.status = fault == Fault::Status204 ? 204 : 304;
        reply.body.clear();
        // Returning false sends a bare head, with none of the reply's headers and no body.
        return false;
    case Fault::Redirect:
    case Fault::RedirectLoop:
        // It goes out raw, to close the connection after it (see sendSpoiled).
        replaceByStatus(reply, 302);
        // The '&' relies on a query being present. Only drawsOfDay sets drawDay, and only after it
        // has found Programm and Datum, so the address always has one.
        reply.headers.emplace_back("Location", address + '&' + kRedirectKey.toLatin1() + '=' +
                                                   (fault == Fault::Redirect ? "once" : "loop"));
        return false;
    case Fault::Gzip:
        // This is the gzip of the real body, so a client that decompresses correctly sees the
        // answer unchanged.
        reply.body = gzip(reply.body);
        reply.headers.emplace_back("Content-Encoding", "gzip");
        return true;
    case Fault::GzipBad:
        reply.headers.emplace_back("Content-Encoding", "gzip");
        return true;
    case Fault::GzipCut:
        // The gzip header plus stored blocks with no final block and no trailer: the data can be
        // read, but the stream never ends.
        reply.body = gzipHeader() + storedBlocks(reply.body);
        reply.headers.emplace_back("Content-Encoding", "gzip");
        return true;
    case Fault::GzipBomb:
        reply.body = gzipBomb();
        reply.headers.emplace_back("Content-Encoding", "gzip");
        return true;
    case Fault::BrBad:
        reply.headers.emplace_back("Content-Encoding", "br");
        return true;
    case Fault::DeflateBad:
        reply.headers.emplace_back("Content-Encoding", "deflate");
        return true;
    case Fault::Duplicate: {
        // For "1,2\r\n3,4\r\n", end is 3 and the body becomes "1,2\r\n1,2\r\n3,4\r\n". A body
        // without any line break is doubled whole.
        const qsizetype end = reply.body.indexOf('\n');
        reply.body.prepend(end < 0 ? reply.body : reply.body.left(end + 1));
        return true;
    }
    case Fault::NoNewline:
        // Every trailing CR and LF is stripped, so "...,10\r\n" ends in "10".
        while (reply.body.endsWith('\n') || reply.body.endsWith('\r')) {
            reply.body.chop(1);
        }
        return true;
    case Fault::Long:
        // After the draws of the day, or alone in place of a 404.
        if (reply.status != 200) {
            reply.body.clear();
        }
        reply.status = 200;
        // kLongLineBytes − 2 digits plus CRLF make the line exactly kLongLineBytes long.
        reply.body += QByteArray(kLongLineBytes - 2, '7') + "\r\n";
        return true;
    case Fault::Close:
    case Fault::CutClose:
    case Fault::Cut:
    case Fault::Trickle:
    case Fault::Stall:
    case Fault::Reset:
    case Fault::Control:
    case Fault::Status100:
    case Fault::Chunked:
    case Fault::ChunkedCut:
    case Fault::ChunkedBad:
    case Fault::ChunkedNoNewline:
        // These faults leave the reply as it is. sendSpoiled makes the whole difference on the
        // wire.
        return false;
    }
    // This is reached only for a value outside the enumerators, which is then sent as if it were
    // Ok.
    return true;
}

// `body` cut inside its last line: one character into its last field, so that what arrives still
// reads as a line of numbers, "...,5,10\r\n" as "...,5,1".
QByteArray cutInLastLine(const QByteArray& body) {
    QByteArray lines = body;
    while (lines.endsWith('\n') || lines.endsWith('\r')) {
        lines.chop(1);
    }
    const qsizetype comma = lines.lastIndexOf(',');
    // For "1,2,3,4,5,6,10\r\n", the last comma precedes "10", and left(comma + 2) keeps "...,6,1".
    // With no comma, half the trimmed body is kept. An empty body gives an empty cut.
    return body.left(comma >= 0 ? comma + 2 : lines.size() / 2);
}

// `body` in chunks of kChunkBytes, the first with kChunkExtension; without the last chunk.
QByteArray chunks(QByteArrayView body) {
    QByteArray out;
    // A 16-byte body gives chunks of 7, 7 and 2 bytes, and only the first carries kChunkExtension.
    // An empty body gives nothing.
    for (qsizetype at = 0; at < body.size(); at += kChunkBytes) {
        out += chunk(body.sliced(at, std::min(kChunkBytes, body.size() - at)),
                     at == 0 ? QByteArray(kChunkExtension) : QByteArray());
    }
    return out;
}

// Writes the answer spoiled by a transfer fault straight to the socket.
void sendSpoiled(QTcpSocket* socket, const MakerService::Reply& reply, Fault fault, int trickleMs) {
    const QByteArray reason = reasonPhrase(reply.status);
    const QByteArray& body = reply.body;
    switch (fault) {
    case Fault::Close:
        // No length is announced, so only closeAfterWriting tells the client where the body ends.
        socket->write(rawHead(reply.status, reason, std::nullopt, reply.contentType) + body);
        closeAfterWriting(socket);
        return;
    case Fault::CutClose:
        socket->write(rawHead(reply.status, reason, std::nullopt, reply.contentType) + cutInLastLine(body));
        closeAfterWriting(socket);
        return;
    case Fault::Cut:
        // The head announces the full length but only half is sent: a 30-byte body announces 30
        // and sends 15 bytes.
        socket->write(rawHead(reply.status, reason, body.size(), reply.contentType) +
                      body.left(body.size() / 2));
        closeAfterWriting(socket);
        return;
    case Fault::Reset:
        socket->write(rawHead(reply.status, reason, body.size(), reply.contentType) +
                      body.left(body.size() / 2));
        resetAfterWriting(socket);
        return;
    case Fault::Stall:
        // The full length is announced and nothing follows. The socket stays open until the client
        // gives up or disconnects.
        socket->write(rawHead(reply.status, reason, body.size(), reply.contentType));
        socket->flush();
        return;
    case Fault::Trickle: {
        socket->write(rawHead(reply.status, reason, body.size(), reply.contentType));
        socket->flush();
        // The timer belongs to the socket: it ends with the connection.
        auto* timer = new QTimer(socket);
        QPointer<QTcpSocket> target(socket);
        // rest is a copy of the body, so the lambda does not depend on reply. QPointer notices a
        // deleted socket. Each tick sends one byte, so 30 bytes take 30 ticks. The timer deletes
        // itself on the tick after the last byte, or once the socket is gone.
        timer->callOnTimeout([timer, target, rest = body]() mutable {
            if (!target || rest.isEmpty()) {
                timer->deleteLater();
                return;
            }
            target->write(rest.left(1));
            target->flush();
            rest.remove(0, 1);
        });
        timer->start(trickleMs);
        return;
    }
    case Fault::Redirect:
    case Fault::RedirectLoop: {
        // The connection ends after the redirect: Qt's client, following it, at times sent the
        // first request once more on the connection it kept, which took the next fault of the plan.
        HeaderList headers = reply.headers;
        // Unlike the other raw heads, this one keeps the reply's own headers (Location) and adds
        // the length and "Connection: close".
        headers.insert(headers.end(), {{"Content-Type", reply.contentType},
                                       {"Content-Length", QByteArray::number(body.size())},
                                       {"Connection", "close"}});
        socket->write(rawHead(reply.status, reason, headers) + body);
        closeAfterWriting(socket);
        return;
    }
    case Fault::Status100:
        // The interim 100 and the complete answer go out in one write.
        socket->write("HTTP/1.1 100 Continue\r\n\r\n" +
                      rawHead(reply.status, reason, body.size(), reply.contentType) + body);
        socket->flush();
        return;
    case Fault::Status204:
    case Fault::Status304:
        // Only the status line goes out, with an empty header list and no body, because neither
        // status may have one.
        socket->write(rawHead(reply.status, reason, HeaderList{}));
        socket->flush();
        return;
    case Fault::Chunked:
    case Fault::ChunkedCut:
    case Fault::ChunkedBad:
    case Fault::ChunkedNoNewline: {
        const QByteArray head =
            rawHead(reply.status, reason,
                    HeaderList{{"Content-Type", reply.contentType}, {"Transfer-Encoding", "chunked"}});
        if (fault == Fault::Chunked || fault == Fault::ChunkedNoNewline) {
            // Whole, with the last chunk; only where the body's last line ends differs.
            QByteArray text = body;
            while (fault == Fault::ChunkedNoNewline && (text.endsWith('\n') || text.endsWith('\r'))) {
                text.chop(1);
            }
            // chunk({}) appends the empty chunk that ends the coding, so only ChunkedCut and
            // ChunkedBad leave the coding unfinished.
            socket->write(head + chunks(text) + chunk({}));
            socket->flush();
            return;
        }
        if (fault == Fault::ChunkedCut) {
            socket->write(head + chunks(cutInLastLine(body)));
        } else {
            // One good chunk, then the rest behind a size line that is no number.
            socket->write(head + chunks(body.left(kChunkBytes)) + "zz\r\n" + body.mid(kChunkBytes) + "\r\n");
        }
        closeAfterWriting(socket);
        return;
    }
    case Fault::Control: {
        const QByteArray sequence(kControlSequence);
        // The body goes in only for a 200, so a day without a draw gets just the two sequences.
        // The head is always 200, and its reason phrase carries the sequence as well.
        const QByteArray spoiled = sequence + "\r\n" + (reply.status == 200 ? body : QByteArray()) + sequence;
        socket->write(rawHead(200, "OK " + sequence, spoiled.size(), reply.contentType) + spoiled);
        socket->flush();
        return;
    }
    default:
        // None of the faults for which spoilContent returns false reaches this branch. Anything
        // else would go out whole, with its length.
        socket->write(rawHead(reply.status, reason, body.size(), reply.contentType) + body);
        socket->flush();
        return;
    }
}

} // namespace

// Qt HTTP Server's front end: every request comes to MakerService::reply, whose answer goes back
// with its status, content type and headers, and one log line.
class HttpFrontEnd : public QAbstractHttpServer {
public:
    // The front end keeps a reference to the service. The service owns it through m_http, so the
    // service outlives it.
    explicit HttpFrontEnd(MakerService& service) : m_service(service) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        const QUrl url = request.url();
        const QString path = url.path(QUrl::FullyEncoded);
        const QString query = url.query(QUrl::FullyEncoded);
        const QByteArray method = methodName(request.method());
        // The path and query stay percent-encoded here. reply decodes the path itself.
        MakerService::Reply reply = m_service.reply(method, path, query);
        // With a fault plan, the fault of this answer (Ok once the plan is used up).
        bool faulted = false;
        Fault fault = Fault::Ok;
        // Only answers marked drawDay take a fault. Cart pages, scripts, refusals, hooked day
        // answers and followed redirects leave the plan where it is.
        if (reply.drawDay) {
            if (const std::optional<Fault> next = m_service.nextFault()) {
                faulted = true;
                fault = *next;
            }
        }
        int status = reply.status;
        if (faulted && !spoilContent(reply, fault, m_service.addressOf(path, query))) {
            // The status of the head that goes out; what follows it is the fault's.
            status = fault == Fault::Control ? 200 : reply.status;
            sendSpoiled(socket, reply, fault, m_service.m_options.trickleMs);
        } else {
            status = reply.status;
            // The cast assumes reply.status is a code QHttpServerResponse can send, which holds
            // for every status set in this file.
            QHttpServerResponse response(reply.contentType, reply.body,
                                         static_cast<QHttpServerResponse::StatusCode>(reply.status));
            for (const auto& [name, value] : reply.headers) {
                response.addHeader(name, value);
            }
            response.write(makeResponder(request, socket));
        }

        // The target is logged still percent-encoded, as it arrived.
        const QString target = query.isEmpty() ? path : path + QLatin1Char('?') + query;
        // One arg() call: a '%' of the target must not be taken for a placeholder.
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(remoteName(request.remoteAddress()), QString::fromLatin1(method), target,
                                QString::number(status));
        // A used-up plan still marks answers as faulted, so they log " fault ok".
        if (faulted) {
            line += QStringLiteral(" fault ") + faultName(fault);
        } else if (reply.redirected) {
            line += QStringLiteral(" redirected");
        }
        // served counts the request and emits the line.
        m_service.served(line);
        return true;
    }

    // Any call here answers 404 with no body.
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        // handleRequest answers every request; this only keeps the interface complete.
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    MakerService& m_service;
};

MakerService::MakerService(ServiceOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    std::vector<TZiehung> draws;
    if (m_options.archive.isEmpty()) {
        // Without an archive, the history comes from the seed and today. With one, only the lines
        // the CSV parser accepts are kept, and the rejected ones are stored for later.
        draws = syntheticHistory(m_options.seed, m_options.today);
    } else {
        CsvDraws archive = parseDrawCsv(readDrawCsvFile(m_options.archive));
        m_rejections = std::move(archive.rejected);
        m_unlistedRejections = archive.unlistedRejections;
        for (const CsvDraw& line : archive.draws) {
            draws.push_back(line.draw);
        }
    }
    // Several draws of one day are served together, in the order they came.
    for (const TZiehung& draw : draws) {
        const QDate day = dateFromDayNumber(draw.Datum);
        // Invalid days and days after today are dropped, so an archive line dated later than today
        // is never served.
        if (!day.isValid() || day > m_options.today) {
            continue;
        }
        // operator[] creates an empty body for a day's first draw. Later draws of the same day
        // append their lines in arrival order.
        QByteArray& body = m_days[day.toJulianDay()];
        // Indices 0 to 4, then 6 and 7, of Zahlen are written; index 5 is left out. Each draw
        // becomes one line of seven comma-separated numbers ending in CRLF.
        for (std::size_t i : {0, 1, 2, 3, 4, 6, 7}) {
            if (i != 0) {
                body += ',';
            }
            body += QByteArray::number(draw.Zahlen[i]);
        }
        body += "\r\n";
    }
}

MakerService::~MakerService() = default;

quint16 MakerService::listen() {
    // A second call returns the bound port without binding again. A failed call leaves m_http null
    // and records m_error, so listen may be called again.
    if (m_http) {
        return m_port;
    }
    auto tcp = std::make_unique<QTcpServer>();
    // Port 0 lets the system pick one. serverPort then gives the real port, which is what listen
    // returns.
    if (!tcp->listen(m_options.bind, m_options.port)) {
        m_error = QStringLiteral("cannot listen on %1 port %2: %3")
                      .arg(m_options.bind.toString())
                      .arg(m_options.port)
                      .arg(tcp->errorString());
        return 0;
    }
    m_boundAddress = tcp->serverAddress();
    m_port = tcp->serverPort();
    m_http = std::make_unique<HttpFrontEnd>(*this);
    // The TCP server becomes a child of the front end, so it is destroyed along with it. bind
    // takes the released pointer.
    tcp->setParent(m_http.get());
    m_http->bind(tcp.release());
    return m_port;
}

QUrl MakerService::baseAddress() const {
    QHostAddress host = m_boundAddress.isNull() ? m_options.bind : m_boundAddress;
    // A wildcard bind address cannot be connected to, so the matching loopback address is used in
    // its place. Before listen, m_port is still 0.
    if (host == QHostAddress::Any || host == QHostAddress::AnyIPv4) {
        host = QHostAddress(QHostAddress::LocalHost);
    } else if (host == QHostAddress::AnyIPv6) {
        host = QHostAddress(QHostAddress::LocalHostIPv6);
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host.toString());
    url.setPort(m_port);
    url.setPath(QStringLiteral("/"));
    return url;
}

void MakerService::setDayAnswer(const QDate& day, int status, const QByteArray& body) {
    // A hooked answer replaces the day's own answer for every later request for that day. A second
    // call for the same day overwrites the first.
    m_dayAnswers.insert(day.toJulianDay(), {status, body});
}

std::optional<Fault> MakerService::nextFault() {
    // With no plan, nothing is faulted. With plan [404, cut], the first draw-day answer gets 404,
    // the second cut, and every later one Ok.
    if (m_options.faults.empty()) {
        return std::nullopt;
    }
    return m_faultsUsed < m_options.faults.size() ? m_options.faults[m_faultsUsed++] : Fault::Ok;
}

void MakerService::served(const QString& logLine) {
    ++m_requests;
    Q_EMIT requestServed(logLine);
}

MakerService::Reply MakerService::reply(const QByteArray& method, const QString& path,
                                        const QString& query) const {
    if (method != "GET") {
        return text(404, "not found\n");
    }
    // The path is decoded once before matching, so "/lotto/%75slotto.asp" also matches. Script
    // names are decoded once too, and isScriptName refuses any '%' still left.
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    if (decoded == QLatin1String("/lotto/uslotto.asp")) {
        return drawsOfDay(path, query);
    }
    if (decoded == QLatin1String("/lotto/lotto.asp")) {
        return cartAddress(query);
    }
    if (decoded == QLatin1String("/lotto/warenkorb2.asp")) {
        return cartPage(query);
    }
    static const QString scripts = QStringLiteral("/scripts/");
    if (decoded.startsWith(scripts)) {
        return script(decoded.mid(scripts.size()));
    }
    return text(404, "not found\n");
}

MakerService::Reply MakerService::drawsOfDay(const QString& path, const QString& query) const {
    const QUrlQuery items(query);
    // A missing Programm gives a null string and is refused the same way as a wrong one.
    if (queryValue(items, QStringLiteral("Programm")) != kProgramm) {
        return text(400, "Programm must be Kronkugel\n");
    }
    const QString datum = queryValue(items, QStringLiteral("Datum"));
    const QDate day = QDate::fromString(datum, QStringLiteral("yyyyMMdd"));
    // The three checks together refuse a Datum of seven digits, one with signs or letters, or an
    // impossible day such as month 13.
    if (datum.size() != 8 || !allDigits(datum) || !day.isValid()) {
        return text(400, "Datum must be a day written yyyymmdd\n");
    }
    // A request that follows a redirect of the fault plan: "loop" leads back to itself, "once" gets
    // the day's answer. Neither is spoiled further.
    const QString followed = queryValue(items, kRedirectKey);
    // The loop answer is not drawDay, so it takes no fault. Its Location is its own address, so a
    // following client repeats the request until its redirect limit stops it.
    if (followed == QLatin1String("loop")) {
        Reply again = text(302, "302 Found\n");
        again.headers.emplace_back("Location", addressOf(path, query));
        again.redirected = true;
        return again;
    }
    Reply answer;
    // A hooked answer never gets drawDay, so no fault of the plan applies to it.
    if (const auto hooked = m_dayAnswers.constFind(day.toJulianDay()); hooked != m_dayAnswers.cend()) {
        answer = text(hooked->first, hooked->second);
    } else {
        // A day after today is a 404 even if the archive holds a line for it, matching the days
        // the constructor skips.
        if (day > m_options.today) {
            answer = text(404, "no draw yet on " + day.toString(Qt::ISODate).toLatin1() + "\n");
        } else if (const auto lines = m_days.constFind(day.toJulianDay()); lines != m_days.cend()) {
            answer = text(200, *lines);
        } else {
            answer = text(404, "no draw on " + day.toString(Qt::ISODate).toLatin1() + "\n");
        }
        answer.drawDay = true;
    }
    // A request following "once" still gets the real answer, but it takes no fault and is logged
    // as " redirected".
    if (followed == QLatin1String("once")) {
        answer.drawDay = false;
        answer.redirected = true;
    }
    return answer;
}

QByteArray MakerService::addressOf(const QString& path, const QString& query) const {
    // baseAddress ends in "/" and the path starts with one, so mid(1) keeps the joined address
    // free of a doubled slash.
    QByteArray address = baseAddress().toEncoded() + path.toLatin1().mid(1);
    if (!query.isEmpty()) {
        address += '?' + query.toLatin1();
    }
    return address;
}

MakerService::Reply MakerService::cartAddress(const QString& query) const {
    // A set cart answer overrides everything: the status and the raw body go out with the HTML
    // content type, whatever the query holds.
    if (m_cartAnswer) {
        Reply answer = html(m_cartAnswer->first, QStringLiteral("Antwort"), {});
        answer.body = m_cartAnswer->second;
        return answer;
    }
    const QUrlQuery items(query);
    if (queryValue(items, QStringLiteral("Spiel")) != kSpiel) {
        return message(QStringLiteral("Dieses Spiel wird hier nicht angeboten."));
    }
    const QString tipps = queryValue(items, QStringLiteral("Tipps"));
    // Limiting Tipps to two digits keeps toInt from overflowing. "0", "007" and "13" all end in
    // the refusal message.
    const int count = allDigits(tipps) && tipps.size() <= 2 ? tipps.toInt() : 0;
    if (count < 1 || count > kMostTips) {
        return message(QStringLiteral("Bitte geben Sie 1 bis %1 Tipps ab.").arg(kMostTips));
    }
    // The body is the cart page's address as plain text, ending in "?".
    return text(200, baseAddress().resolved(QUrl(QStringLiteral("lotto/warenkorb2.asp?"))).toEncoded());
}

MakerService::Reply MakerService::cartPage(const QString& query) const {
    const QUrlQuery items(query);
    QString rows;
    for (int k = 1; k <= kCartRows; ++k) {
        const QString key = QStringLiteral("kasten%1").arg(k);
        // Rows whose kastenN item is absent are left out of the page. A present item that is empty
        // or ",,,,,," is shown as "(leer)".
        if (!items.hasQueryItem(key)) {
            continue;
        }
        const QString row = queryValue(items, key);
        const QString shown =
            row == QLatin1String(",,,,,,") || row.isEmpty() ? QStringLiteral("(leer)") : row;
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(k).arg(shown.toHtmlEscaped());
    }
    QString content;
    if (rows.isEmpty()) {
        content = QStringLiteral("<p>Der Warenkorb ist leer.</p>\n");
    } else {
        content = QStringLiteral("<table>\n<tr><th>Kasten</th><th>Tipp</th></tr>\n%1</table>\n").arg(rows);
    }
    // Tipps is echoed escaped and unchecked, exactly as the query gives it.
    if (items.hasQueryItem(QStringLiteral("Tipps"))) {
        content += QStringLiteral("<p>Tipps: %1</p>\n")
                       .arg(queryValue(items, QStringLiteral("Tipps")).toHtmlEscaped());
    }
    return html(200, QStringLiteral("Warenkorb"), content);
}

MakerService::Reply MakerService::script(const QString& name) const {
    if (m_options.scripts.isEmpty() || !isScriptName(name)) {
        return text(404, "not found\n");
    }
    // The name cannot leave the folder; a link inside it that points elsewhere is refused too.
    const QString root = QFileInfo(m_options.scripts).canonicalFilePath();
    // canonicalFilePath resolves links and returns an empty string for a file that does not exist.
    // An empty path then fails the prefix check below.
    const QFileInfo file(QFileInfo(QDir(m_options.scripts).filePath(name)).canonicalFilePath());
    // The '/' after root keeps out a sibling folder whose name merely starts with root's name.
    if (root.isEmpty() || !file.filePath().startsWith(root + QLatin1Char('/')) || !file.isFile()) {
        return text(404, "not found\n");
    }
    QFile content(file.filePath());
    if (!content.open(QIODevice::ReadOnly)) {
        return text(404, "not found\n");
    }
    Reply reply = text(200, content.readAll());
    // Last-Modified carries the file's own modification time, in the format httpDate produces.
    reply.headers.emplace_back("Last-Modified", httpDate(file.lastModified()));
    return reply;
}

} // namespace kk::service
