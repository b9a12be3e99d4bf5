/*
 * Serves draw days and the cart address over plain HTTP on loopback. The constructor builds each
 * day's body once, keyed by Julian day. accept registers every new connection in m_received,
 * readRequests cuts its bytes into complete requests, and answer writes a whole response, a
 * configured raw answer or a spoiled one. After a raw or broken answer, answer returns false and
 * the connection leaves m_received, so later requests on it go unanswered. Breakages and raw
 * answers are looked up on each request, so setting or repairing them applies from the next
 * request.
 */
#include "BrokenService.h"

#include "RawAnswer.h"
#include "base/DayNumber.h"

#include <QTcpSocket>
#include <QUrlQuery>

namespace kk::test {

namespace {

// The status line and headers; without a length the body runs to the connection's close.
QByteArray head(int status, std::optional<qsizetype> length) {
    return service::rawHead(status, service::reasonPhrase(status), length);
}

} // namespace

BrokenService::BrokenService(const std::vector<TZiehung>& history, QObject* parent) : QObject(parent) {
    for (const TZiehung& draw : history) {
        // Several draws on one day append to the same body, a line each in history order;
        // operator[] creates the entry for a day's first draw.
        QByteArray& body = m_days[dateFromDayNumber(draw.Datum).toJulianDay()];
        // Index 5 is skipped: {3,12,25,40,61,x,9,2} gives the line "3,12,25,40,61,9,2".
        for (std::size_t i : {0, 1, 2, 3, 4, 6, 7}) {
            if (i != 0) {
                body += ',';
            }
            body += QByteArray::number(draw.Zahlen[i]);
        }
        body += "\r\n";
    }
    connect(&m_server, &QTcpServer::newConnection, this, &BrokenService::accept);
}

BrokenService::~BrokenService() {
    // The connections are deleted with the server, after the table they would report to.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>()) {
        // Only signals to this object are cut; the disconnected-to-deleteLater link has the socket
        // as receiver and stays.
        socket->disconnect(this);
    }
}

bool BrokenService::listen() {
    // Port 0 lets the system pick a free port, which baseAddress reads back.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl BrokenService::baseAddress() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

QByteArray BrokenService::dayBody(const QDate& day) const {
    // A day absent from the history yields an empty array, which answer turns into a 404.
    return m_days.value(day.toJulianDay());
}

QByteArray BrokenService::cartBody() const {
    return baseAddress().resolved(QUrl(QStringLiteral("lotto/warenkorb2.asp?"))).toEncoded();
}

void BrokenService::breakDay(const QDate& day, Breakage breakage) {
    m_brokenDays.insert(day.toJulianDay(), breakage);
}

void BrokenService::answerDay(const QDate& day, const QByteArray& answer) {
    m_rawDays.insert(day.toJulianDay(), answer);
}

void BrokenService::breakCart(Breakage breakage) {
    m_brokenCart = breakage;
}

void BrokenService::repair() {
    m_brokenDays.clear();
    m_rawDays.clear();
    m_brokenCart.reset();
}

void BrokenService::accept() {
    // Loops so that every connection queued before this slot runs is taken.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_received.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_received.remove(socket); });
    }
}

void BrokenService::readRequests(QTcpSocket* socket) {
    if (!m_received.contains(socket)) {
        return; // a broken answer went out on this connection; the client gets nothing more
    }
    QByteArray& received = m_received[socket];
    received += socket->readAll();
    // The client sends GET requests only, so a request ends with its empty line; several may wait
    // on a kept-alive connection.
    for (qsizetype end = received.indexOf("\r\n\r\n"); end >= 0; end = received.indexOf("\r\n\r\n")) {
        // The request line runs to the first CRLF: "GET /x HTTP/1.1\r\nHost: h\r\n\r\n" gives end
        // 24, the line "GET /x HTTP/1.1", and removes 28 bytes.
        const QByteArray requestLine = received.left(received.indexOf("\r\n"));
        received.remove(0, end + 4);
        // On false the buffer goes too, so requests still waiting behind the spoiled one are
        // dropped.
        if (!answer(socket, requestLine)) {
            m_received.remove(socket);
            return;
        }
    }
}

bool BrokenService::answer(QTcpSocket* socket, const QByteArray& requestLine) {
    const QList<QByteArray> parts = requestLine.split(' ');
    // A request line without exactly three parts leaves an empty URL, whose path matches no route
    // and gets a 404.
    const QUrl target = parts.size() == 3 ? QUrl::fromEncoded("http://127.0.0.1" + parts[1]) : QUrl();
    const QUrlQuery query(target);
    int status = 404;
    QByteArray body;
    std::optional<Breakage> breakage;
    if (target.path() == QLatin1String("/lotto/uslotto.asp")) {
        const QDate day =
            QDate::fromString(query.queryItemValue(QStringLiteral("Datum")), QStringLiteral("yyyyMMdd"));
        // A bad Datum or another Programm is a 400 and is not counted in m_requests.
        if (!day.isValid() ||
            query.queryItemValue(QStringLiteral("Programm")) != QLatin1String("Kronkugel")) {
            status = 400;
        } else {
            // Counted before raw answers and breakages apply, so requestsFor includes them.
            ++m_requests[day.toJulianDay()];
            if (const auto raw = m_rawDays.constFind(day.toJulianDay()); raw != m_rawDays.cend()) {
                socket->write(*raw);
                service::closeAfterWriting(socket);
                return false;
            }
            body = dayBody(day);
            // A broken day without draws still has its 404 broken, since the lookup below ignores
            // the status.
            status = body.isEmpty() ? 404 : 200;
            if (const auto broken = m_brokenDays.constFind(day.toJulianDay());
                broken != m_brokenDays.cend()) {
                breakage = *broken;
            }
        }
    } else if (target.path() == QLatin1String("/lotto/lotto.asp")) {
        status = 200;
        body = cartBody();
        breakage = m_brokenCart;
    }

    if (!breakage) {
        socket->write(head(status, body.size()) + body);
        return true;
    }
    const bool closeDelimited = breakage->kind == Breakage::Kind::CloseDelimited;
    // The head announces the full length (except for CloseDelimited) while only the first bytes
    // follow; a bytes value past the body's size sends it all.
    socket->write(head(status, closeDelimited ? std::nullopt : std::optional<qsizetype>(body.size())) +
                  body.left(breakage->bytes));
    switch (breakage->kind) {
    case Breakage::Kind::CutOff:
    case Breakage::Kind::CloseDelimited:
        service::closeAfterWriting(socket);
        break;
    case Breakage::Kind::Stall:
        // Stall only flushes and leaves the socket open; later requests on it are ignored because
        // readRequests drops it from m_received.
        socket->flush();
        break;
    case Breakage::Kind::Reset:
        service::resetAfterWriting(socket);
        break;
    }
    return false;
}

} // namespace kk::test
