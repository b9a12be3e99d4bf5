#pragma once

#include "draws/DrawRecord.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <optional>
#include <vector>

class QTcpSocket;

namespace kk::test {

/// How a BrokenService spoils an answer. In each case the status line and the headers go out
/// whole, with a Content-Length for the whole body (but for CloseDelimited), followed by the first
/// `bytes` of the body.
struct Breakage {
    enum class Kind {
        CutOff, ///< then the connection is closed in order (FIN), short of the announced length
        Stall,  ///< then nothing more; the connection stays open until the client gives up
        Reset,  ///< then the connection is reset (RST)
        /// No Content-Length: the body ends where the connection is closed in order, after `bytes`
        /// (all of it, or a cut the client cannot tell from the end of the body).
        CloseDelimited,
    };
    Kind kind = Kind::CutOff;
    qsizetype bytes = 0;
};

/// A draw service on a free loopback port that answers what kronkugel-service answers for a
/// history of draws (the draws of a day, the cart base address), and that can break the transfer
/// of one day's answer or of the cart answer the ways a real network does. A broken answer stays
/// broken for every request, retries included, until repair().
class BrokenService : public QObject {
public:
    /// Serves `history`: the records of a day are one answer, a line each in the order given; a
    /// day without records is a 404.
    explicit BrokenService(const std::vector<TZiehung>& history, QObject* parent = nullptr);
    ~BrokenService() override;

    /// Listens on a free loopback port; false when that fails.
    bool listen();
    /// "http://127.0.0.1:PORT/".
    QUrl baseAddress() const;

    /// The body of `day`'s answer when it goes whole: "n1,n2,n3,n4,n5,bonus,multiplier\r\n" per
    /// draw; empty for a day without draws.
    QByteArray dayBody(const QDate& day) const;
    /// The body of the cart answer: the cart base address below baseAddress().
    QByteArray cartBody() const;

    void breakDay(const QDate& day, Breakage breakage);
    /// Every request for `day` gets `answer` as it stands (status line, headers and body, written
    /// as given), then the connection is closed in order. For answers no real service should give.
    void answerDay(const QDate& day, const QByteArray& answer);
    void breakCart(Breakage breakage);
    /// Every answer goes whole again, and as the history has it.
    void repair();

    /// Requests for the draws of `day` received so far, broken answers included.
    int requestsFor(const QDate& day) const { return m_requests.value(day.toJulianDay()); }

private:
    void accept();
    void readRequests(QTcpSocket* socket);
    /// Answers one request; false when the connection is no longer usable.
    bool answer(QTcpSocket* socket, const QByteArray& requestLine);

    QTcpServer m_server;
    QHash<qint64, QByteArray> m_days; ///< Julian day -> body
    QHash<qint64, Breakage> m_brokenDays;
    QHash<qint64, QByteArray> m_rawDays; ///< Julian day -> the answer as it goes out
    QHash<qint64, int> m_requests;
    std::optional<Breakage> m_brokenCart;
    QHash<QTcpSocket*, QByteArray> m_received; ///< per connection: bytes of a request not yet complete
};

} // namespace kk::test
