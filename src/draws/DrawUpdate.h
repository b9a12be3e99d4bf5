#pragma once

#include "draws/DrawRecord.h"

#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace kk {

/// The largest answer body the update accepts for one draw day.
inline constexpr qint64 kMaxServiceBody = 64 * 1024;

/// One line of the draw service's answer: a draw of the requested day.
struct ServiceDraw {
    std::array<int, 5> main{}; ///< in the order the service gave them
    int bonus = 0;
    int multiplier = 0;
    bool operator==(const ServiceDraw&) const = default;
};

/// Why an answer body is not a list of draws.
struct BodyError {
    int line = 0; ///< 1-based
    QString reason;
};

/// Reads the body of one draw day's answer: zero or more lines (a final line break adds none),
/// each seven comma-separated integers: five distinct main numbers 1..69, the bonus ball 1..26 and
/// the multiplier 0..255. Blanks and control characters around a field are ignored; the seventh
/// field is everything after the sixth comma. Anything else (a text of the service, an empty line
/// in the middle, a value out of range) is a BodyError.
std::variant<std::vector<ServiceDraw>, BodyError> parseServiceBody(QByteArrayView body);

/// The draw day the update asks after `day`: Wednesday + 3 (Saturday), any other day + 4.
QDate nextUpdateDay(const QDate& day);

/// The request address of one draw day below the service's base address.
QUrl drawDayAddress(const QUrl& serviceBase, const QDate& day);

/// The service base address of a setting: an absolute http or https address, completed with a
/// final '/'. No value for anything else.
std::optional<QUrl> serviceBaseAddress(const QString& setting);

/// The proxy of the internet page, read before every request.
struct ProxySetting {
    QString host; ///< empty: no proxy
    QString port; ///< text of the port box, converted before every request
};

/// The proxy a setting names: none for an empty host. No value when the port text is no port
/// number (it is converted even without a host); `proxyPortError` is then the message.
std::optional<QNetworkProxy> networkProxy(const ProxySetting& setting);
QString proxyPortError(const ProxySetting& setting);

/// A request to the maker's service as every part of the program sends it: its user agent and
/// Accept header, a 5 s time-out and at most 15 redirects.
QNetworkRequest serviceRequest(const QUrl& address);

struct UpdateOptions {
    QString databasePath;
    QString serviceAddress;              ///< base address of the draw service, as the setting holds it
    std::function<ProxySetting()> proxy; ///< none: no proxy
    QDate today;
};

/// How an update ended.
enum class UpdateEnd {
    Completed,     ///< every draw day up to today was asked
    Stopped,       ///< stop() was called
    NonConforming, ///< an answer was no list of draws; `detail` holds the body as it came
    Unreachable,   ///< no answer at all (refused, host not found, time-out, proxy failure)
    BadProxyPort,  ///< the port box holds no port number; `detail` holds the message
    FileError,     ///< the database could not be written; `detail` holds the message
};

struct UpdateSummary {
    UpdateEnd end = UpdateEnd::Completed;
    QString detail;          ///< what the window shows: the body as it came, or the error message
    QString reason;          ///< one line on why the update did not complete; empty when it did
    int requests = 0;        ///< answers received
    int appended = 0;        ///< records appended
    int daysWithoutData = 0; ///< answers with a status of 400 or above
    QDate nextDay;           ///< the first draw day not asked (where the date picker ends up)
};

/// Thrown by DrawUpdate::start() when the update cannot begin.
class UpdateStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The draw update: asks the draw service for every draw day after the last stored draw up to
/// today, one request at a time, and appends each day's draws to the database. Each day's records
/// go to the file in one write and reach the disk before the next request, so a crash at any
/// moment leaves whole records of whole days, in date order. Runs on the event loop of the
/// calling thread; the window and the command line drive the same object.
class DrawUpdate : public QObject {
    Q_OBJECT
public:
    explicit DrawUpdate(UpdateOptions options, QObject* parent = nullptr);
    ~DrawUpdate() override;

    /// Opens the database (creating an empty one when none is there), reads its last record and
    /// sends the first request. Throws UpdateStartError for an unusable service address and
    /// DrawFileError for a database that cannot be read or opened for appending. When the first
    /// day lies after today, finished() is emitted from the event loop without a request.
    void start();
    /// Stops asking; an answer still on its way is dropped, records already appended stay.
    void stop();
    bool running() const { return m_running; }

    /// Date of the last stored record when the update began (the date picker's start), or no value
    /// when the file was empty or its last date is not one the picker accepts.
    std::optional<QDate> lastStoredDay() const { return m_lastStored; }
    int daysTotal() const { return m_daysTotal; }
    int daysDone() const { return m_summary.requests; }

Q_SIGNALS:
    /// A request for `day` is about to go out.
    void requestStarted(const QDate& day);
    /// The answer for `day` came: `statusLine` is its status code and reason phrase.
    void answered(const QDate& day, const QString& statusLine);
    /// `record` was appended to the database.
    void drawAppended(const TZiehung& record);
    /// The update is over; emitted once, from the event loop.
    void finished(const kk::UpdateSummary& summary);

private:
    void requestDay();
    void onReply(QNetworkReply* reply);
    void appendDay(const std::vector<ServiceDraw>& draws);
    void finish(UpdateEnd end, const QString& detail = {}, const QString& reason = {});

    UpdateOptions m_options;
    QUrl m_base;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    TZiehung m_template; ///< the record last read or appended; its reserved bytes go into new ones
    std::optional<QDate> m_lastStored;
    QDate m_day;
    int m_daysTotal = 0;
    bool m_running = false;
    bool m_oversize = false;
    UpdateSummary m_summary;
};

} // namespace kk
