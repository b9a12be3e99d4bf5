#pragma once

#include "base/FileAccess.h"
#include "draws/DrawFile.h"
#include "draws/DrawRecord.h"
#include "net/ServiceClient.h"

#include <QByteArrayView>
#include <QDate>
#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <sys/types.h>

namespace kk {

class DatabaseLock;

/// One line of the draw service's answer: a draw of the requested day.
struct ServiceDraw {
    std::array<int, 5> main{}; ///< in the order the service gave them
    int bonus = 0;
    int multiplier = 0;
    bool operator==(const ServiceDraw&) const = default;
};

/// The record `draw` becomes on the day `day`: the reserved bytes of `base`, the main numbers in
/// the order the service gave them, the sixth slot 0, the bonus ball and the multiplier.
TZiehung recordOf(const ServiceDraw& draw, const TZiehung& base, double day);

/// Why an answer body is not a list of draws.
struct BodyError {
    int line = 0; ///< 1-based
    QString reason;
};

/// Reads the body of one draw day's answer: zero or more lines (a final line break adds none),
/// each seven comma-separated integers: five distinct main numbers 1..69, the bonus ball 1..26 and
/// the multiplier 0..255. Blanks and control characters around a field are ignored; the seventh
/// field is everything after the sixth comma. Anything else (a text of the service, an empty line
/// in the middle, a value out of range, the same draw twice by the one rule of a day's draws,
/// drawKey) is a BodyError.
std::variant<std::vector<ServiceDraw>, BodyError> parseServiceBody(QByteArrayView body);

/// The request address of one draw day below the service's base address.
QUrl drawDayAddress(const QUrl& serviceBase, const QDate& day);

struct UpdateOptions {
    QString databasePath;
    QString serviceAddress;              ///< base address of the draw service, as the setting holds it
    std::function<ProxySetting()> proxy; ///< none: no proxy
    QDate today;
    FileOps* fileOps = nullptr; ///< what the writes go through; none: the file system itself
    /// The user has seen that the database holds damaged records and keeps it: the update may
    /// append behind them. Without it the update refuses such a database before it writes.
    bool damagedAccepted = false;
};

/// How an update ended.
enum class UpdateEnd {
    Completed, ///< every draw day up to today was asked
    Stopped,   ///< stop() was called
    /// an answer was no list of draws (`detail` holds the body as it came), or its status was
    /// neither 200 nor 404 nor a sign of a busy service (`detail` holds the status line): the day
    /// asked stays for the next run. A status the protocol does not use is no trouble of the
    /// network, so trying again at once would most likely get the same.
    NonConforming,
    /// no whole answer (refused, host not found, time-out, cut off, reset, proxy failure, a body
    /// in an encoding not asked for), or a busy or failing service (429, 5xx): the day asked stays
    /// for the next run
    Unreachable,
    BadProxyPort, ///< the port box holds no port number; `detail` holds the message
    FileError,    ///< the database could not be written, or was replaced by another program while
                  ///< the update ran; `detail` holds the message
};

struct UpdateSummary {
    UpdateEnd end = UpdateEnd::Completed;
    QString detail;          ///< what the window shows: the body as it came, or the error message
    QString reason;          ///< one line on why the update did not complete; empty when it did
    int requests = 0;        ///< answers received
    int appended = 0;        ///< records appended
    int daysWithoutData = 0; ///< answers "404 Not Found": days the service has no draw for
    QDate nextDay;           ///< the first draw day not asked (where the date picker ends up)
};

/// The database holds damaged records and the user has not decided yet what becomes of them:
/// nothing is appended behind them before that.
class DamagedDatabaseError : public DrawFileError {
public:
    using DrawFileError::DrawFileError;
};

/// Thrown by DrawUpdate::start() when the update cannot begin.
class UpdateStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The draw update: asks the draw service for every draw day after the last stored draw that is
/// not after today (a draw dated later, a typing mistake, stops nothing) up to today, one request
/// at a time, and stores each day's draws (storeDay: an append behind the last record, else a
/// rewrite). Each day's records go to the file in one write and reach the disk before the next
/// request, so a crash at any moment leaves whole records of whole days, in date order. The status
/// decides what an answer is: 200 brings the day's list of draws, 404 says the day has none, and
/// every other status ends the update with its status line in the reason. Only a
/// whole answer is stored: a transfer that breaks off (also a body without a length that ends
/// inside a line where the connection closed) ends the update and its day is asked again by the
/// next run. The update
/// holds the database's lock (DatabaseLock) from start() to its end. Runs on the event loop of the
/// calling thread; the window and the command line drive the same object.
class DrawUpdate : public QObject {
    Q_OBJECT
public:
    explicit DrawUpdate(UpdateOptions options, QObject* parent = nullptr);
    ~DrawUpdate() override;

    /// Takes the database's lock, opens the database (creating an empty one when none is there)
    /// and reads its last dated record. Throws UpdateStartError for an unusable service address,
    /// DatabaseBusyError when another program is writing the database, DamagedDatabaseError for a
    /// database with damaged records nobody has accepted and DrawFileError for a database that
    /// cannot be read or opened for appending. Touches no object of the event loop, so a window
    /// may run it on another thread while it waits for the lock.
    void prepare();
    /// Runs prepare() unless it ran, then sends the first request. When the first day lies after
    /// today, finished() is emitted from the event loop without a request.
    void start();
    /// Stops asking; an answer still on its way is dropped, records already appended stay.
    void stop();
    bool running() const { return m_running; }

    /// Date of the last stored record with a calendar date when the update began (the date
    /// picker's start), or no value when there is none the picker accepts. Damaged records after it
    /// are stepped over, as every reader does.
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
    void onAnswer(const ServiceAnswer& answer);
    void checkStillTheDatabase() const;
    void storeAnsweredDay(const std::vector<ServiceDraw>& draws);
    void finish(UpdateEnd end, const QString& detail = {}, const QString& reason = {});

    UpdateOptions m_options;
    QUrl m_base;
    std::unique_ptr<DatabaseLock> m_lock;
    std::unique_ptr<ServiceClient> m_client;
    FileOps m_ownOps;
    FileOps* m_ops = &m_ownOps;
    /// The file the update writes: its device and inode, taken at the start and after every write.
    std::pair<dev_t, ino_t> m_identity{};
    bool m_laterStored = false; ///< the database holds a draw dated after today
    TZiehung m_template;        ///< the record last read or stored; its reserved bytes go into new ones
    std::optional<QDate> m_lastStored;
    QDate m_day;
    int m_daysTotal = 0;
    bool m_prepared = false;
    bool m_running = false;
    UpdateSummary m_summary;
};

} // namespace kk
