#pragma once

#include "FaultPlan.h"
#include "draws/DrawCsv.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kk::service {

/// How a MakerService is set up.
struct ServiceOptions {
    QHostAddress bind = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 8490;                // 0 picks a free port
    std::uint32_t seed = 1;             // seed of the synthetic history
    QString archive;                    // CSV archive in the import format; empty: synthetic history
    QString scripts;                    // folder served under /scripts/; empty: none
    QDate today = QDate::currentDate(); // no draw after this day is served
    /// Spoils the answers to the requests for a day's draws in turn: the first request gets the
    /// first fault, and so on; once they are used up, answers go out whole.
    std::vector<Fault> faults;
    int trickleMs = kTrickleMs; ///< the pause between two bytes of Fault::Trickle
};

class HttpFrontEnd;

/// A stand-in for the maker's web service, for tests and for running the program without the
/// real one. It answers plain GET requests:
///
/// - /lotto/uslotto.asp?Programm=Kronkugel&Datum=yyyymmdd: the draws of that day, one line each,
///   "n1,n2,n3,n4,n5,bonus,multiplier" ending in CRLF (text/plain); 404 for a day without a draw
///   or after `today`; 400 for a missing or bad Programm or Datum.
/// - /lotto/lotto.asp?Spiel=Kronkugel&Wo=Lottoland&Tipps=N: the cart base address
///   ("<base>lotto/warenkorb2.asp?"); 400 and a "Mitteilung" page for a bad Spiel or Tipps.
/// - /lotto/warenkorb2.asp?kasten1=...: a page listing the rows handed over.
/// - /scripts/NAME.txt: the file of the scripts folder, with its Last-Modified date.
/// - anything else: 404.
///
/// With a fault plan (ServiceOptions::faults) the answers to the requests for a day's draws are
/// spoiled in turn, and their log lines end in "fault NAME". A request that follows a redirect of
/// the plan (kkredirect=once or kkredirect=loop in its query) uses no fault; its log line ends in
/// "redirected".
///
/// Every answer is computed on the thread of the event loop that runs the service; the draws of
/// each day are prepared once, at construction.
class MakerService : public QObject {
    Q_OBJECT
public:
    /// Prepares the draws: from the archive when one is named (lines it refuses are kept in
    /// archiveRejections() and skipped), else the synthetic history of `options.seed`. Throws
    /// std::runtime_error (kk::DrawFileError) naming the file and the cause when the archive cannot
    /// be read.
    explicit MakerService(ServiceOptions options, QObject* parent = nullptr);
    ~MakerService() override;

    /// Starts listening on the bind address and port of the options. Returns the bound port, 0 on
    /// failure (errorString() says why).
    quint16 listen();
    /// Why listen() failed.
    QString errorString() const { return m_error; }
    /// "http://ADDRESS:PORT/", the address clients reach the service at. A service bound to every
    /// interface gives the loopback address.
    QUrl baseAddress() const;

    /// Test hook: the answer to requests for the draws of `day` becomes `status` with `body`,
    /// whatever the history holds.
    void setDayAnswer(const QDate& day, int status, const QByteArray& body);
    /// Test hook: every request for the cart base address is answered with `status` and `body`.
    void setCartAnswer(int status, const QByteArray& body) { m_cartAnswer = {status, body}; }
    /// Requests answered so far.
    int requestCount() const { return m_requests; }
    /// The archive lines that were refused (the first kListedRejections of them) and how many more.
    const std::vector<CsvRejection>& archiveRejections() const { return m_rejections; }
    int unlistedArchiveRejections() const { return m_unlistedRejections; }

    /// An answer: status, content type, body and extra headers.
    struct Reply {
        int status = 404;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        bool drawDay = false;    ///< the answer to a request for a day's draws (200 or 404)
        bool redirected = false; ///< the answer to a request that follows a redirect of the fault plan
    };
    /// The answer to a GET of `path` (percent-encoded, as sent) with `query` (as sent, without
    /// '?'). Exposed so the routing can be checked without a socket.
    Reply reply(const QByteArray& method, const QString& path, const QString& query) const;

Q_SIGNALS:
    /// One line per answered request: "REMOTE METHOD TARGET STATUS".
    void requestServed(const QString& logLine);

private:
    friend class HttpFrontEnd;
    void served(const QString& logLine);

    Reply drawsOfDay(const QString& path, const QString& query) const;
    /// The absolute address of a request for `path` (percent-encoded, starting with '/') with
    /// `query`, as a redirect names it.
    QByteArray addressOf(const QString& path, const QString& query) const;
    /// The fault of the plan for the next request for a day's draws; none without a plan.
    std::optional<Fault> nextFault();
    Reply cartAddress(const QString& query) const;
    Reply cartPage(const QString& query) const;
    Reply script(const QString& name) const;

    ServiceOptions m_options;
    QHash<qint64, QByteArray> m_days; ///< Julian day -> body of its draws
    QHash<qint64, std::pair<int, QByteArray>> m_dayAnswers;
    std::optional<std::pair<int, QByteArray>> m_cartAnswer;
    std::vector<CsvRejection> m_rejections;
    int m_unlistedRejections = 0;
    std::unique_ptr<HttpFrontEnd> m_http;
    QHostAddress m_boundAddress;
    quint16 m_port = 0;
    QString m_error;
    int m_requests = 0;
    std::size_t m_faultsUsed = 0;
};

} // namespace kk::service
