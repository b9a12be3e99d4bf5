/*
 * Keeps the played tickets, their rows and the results of checking them in a SQLite file through
 * Qt SQL. Each TicketArchive registers its own named connection. The constructor opens the file
 * and runs SQLite's integrity check. A damaged file is renamed aside and a fresh one begun. The
 * schema is then raised step by step, tracked in user_version. Every write runs inside a BEGIN
 * IMMEDIATE transaction. checkArrived compares the stored tickets with the known draws: it stores
 * the new row results and prices older results that have no prize. Free helpers give a ticket's
 * draw days, the archive path beside the draw database, and the names of ticket sources.
 */
#include "archive/TicketArchive.h"

#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/HitRule.h"
#include "base/MessageTable.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace kk {

namespace {

// How long SQLite waits for another program's lock before the statement fails.
constexpr int kBusyMilliseconds = 5000;

QString newConnectionName() {
    // Qt registers connections by name for the whole process. The atomic counter gives every
    // archive, and every reopen, a name no other connection uses.
    static std::atomic<int> next{0};
    return QStringLiteral("kk-ticket-archive-%1").arg(next++);
}

QSqlDatabase database(const QString& connection) {
    // Passing false fetches the registered connection without trying to open it again.
    return QSqlDatabase::database(connection, false);
}

[[noreturn]] void fail(const QString& path, const QString& cause) {
    // The message names the archive with native separators and gives the cause.
    throw ArchiveError(kk::text(msg::ArchiveFailed).arg(QDir::toNativeSeparators(path), cause).toStdString());
}

/// Runs one statement; throws ArchiveError naming the archive and SQLite's reason.
QSqlQuery run(const QString& connection, const QString& path, const QString& statement,
              const QVariantList& values = {}) {
    QSqlQuery query(database(connection));
    if (!query.prepare(statement)) {
        fail(path, query.lastError().text());
    }
    for (const QVariant& value : values) {
        // Values are bound in order to the `?` placeholders of the statement.
        query.addBindValue(value);
    }
    if (!query.exec()) {
        fail(path, query.lastError().text());
    }
    return query;
}

/// One transaction, begun IMMEDIATE so a second program writing at once waits for it (up to the
/// busy timeout) instead of failing half way: committed when `work` returns, rolled back when it
/// throws.
template <typename Work> auto inTransaction(const QString& connection, const QString& path, Work&& work) {
    run(connection, path, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        auto result = work();
        run(connection, path, QStringLiteral("COMMIT"));
        return result;
    } catch (...) {
        QSqlQuery rollback(database(connection));
        // The rollback's own result is not checked; the original exception is what propagates.
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

/// What is wrong with the open archive, or an empty text when SQLite finds it whole.
QString damageOf(const QString& connection) {
    QSqlQuery query(database(connection));
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        // If the check itself cannot run, its error text is treated as damage.
        return query.lastError().text();
    }
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        // A whole database answers with a single "ok" row. Any other line is a problem, so a whole
        // file gives an empty text.
        if (line != QLatin1String("ok")) {
            problems << line;
        }
    }
    return problems.join(QStringLiteral("; "));
}

// Each schema step brings the archive from one version to the next, in one transaction.
const QStringList& schemaStep(int toVersion) {
    // The primary key of row_results allows one result per ticket row and draw day.
    static const QStringList version1 = {
        QStringLiteral("CREATE TABLE tickets ("
                       " id INTEGER PRIMARY KEY,"
                       " created TEXT NOT NULL,"
                       " first_draw REAL NOT NULL,"
                       " draws INTEGER NOT NULL,"
                       " stake_cents INTEGER NOT NULL,"
                       " source TEXT NOT NULL,"
                       " origin TEXT NOT NULL,"
                       " note TEXT NOT NULL,"
                       " deleted INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE row_results ("
                       " ticket_id INTEGER NOT NULL REFERENCES tickets(id),"
                       " draw_day REAL NOT NULL,"
                       " position INTEGER NOT NULL,"
                       " hits INTEGER NOT NULL,"
                       " bonus INTEGER NOT NULL,"
                       " PRIMARY KEY (ticket_id, draw_day, position))"),
        QStringLiteral("CREATE TABLE ticket_rows ("
                       " ticket_id INTEGER NOT NULL REFERENCES tickets(id),"
                       " position INTEGER NOT NULL,"
                       " n1 INTEGER NOT NULL, n2 INTEGER NOT NULL, n3 INTEGER NOT NULL,"
                       " n4 INTEGER NOT NULL, n5 INTEGER NOT NULL,"
                       " bonus INTEGER NOT NULL,"
                       " multiplier INTEGER NOT NULL,"
                       " PRIMARY KEY (ticket_id, position))"),
    };
    // Version 2: the Kronfaktor of the checked draw and the prize, NULL for the results of version
    // 1 until the next check prices them.
    static const QStringList version2 = {
        QStringLiteral("ALTER TABLE row_results ADD COLUMN kf INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE row_results ADD COLUMN prize_cents INTEGER"),
    };
    static const QStringList none;
    // Any other version has no statements, so that step only sets user_version.
    return toVersion == 1 ? version1 : toVersion == 2 ? version2 : none;
}

/// A text for a column that holds text, never NULL: a text never set is an empty one.
QString text(const QString& value) {
    // A null QString would be bound as SQL NULL, which the NOT NULL text columns reject.
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

std::vector<double> playedDrawDays(const Ticket& ticket) {
    std::vector<double> days;
    // The search starts from the day before the first draw, so the first draw day itself can be
    // the first day returned.
    QDate day = drawDayAfter(dateFromDayNumber(ticket.firstDraw).addDays(-1));
    // A draw count of zero or less gives no days. An invalid date from drawDayAfter ends the list
    // early.
    for (int i = 0; i < ticket.draws && day.isValid(); ++i) {
        days.push_back(dayNumberFromDate(day));
        day = drawDayAfter(day);
    }
    return days;
}

QString archiveBeside(const QString& drawDatabase) {
    // The archive always lives in the same folder as the draw database, under a fixed file name.
    return QFileInfo(drawDatabase).dir().filePath(QStringLiteral("Kronkugel.tickets"));
}

ArrivedCheck checkArrivedTickets(const QString& archivePath, std::span<const TZiehung> draws,
                                 const PrizeTable& prizes) {
    ArrivedCheck check;
    // Without an archive file, nothing is opened or created, and the check stays empty with
    // archiveFound false.
    if (!QFileInfo::exists(archivePath)) {
        return check;
    }
    TicketArchive archive(archivePath);
    check.archiveFound = true;
    check.opening = archive.opening();
    check.results = archive.checkArrived(draws, prizes);
    for (const RowResult& result : check.results) {
        // Unpriced results add nothing to the sum won.
        check.won += result.prize.value_or(0);
    }
    return check;
}

QString ticketSourceText(TicketSource source) {
    // The translated names are separated by '|' and indexed by enum order. A list too short for a
    // source falls back to the stored name.
    const QStringList names = kk::text(msg::TicketSources).split(QLatin1Char('|'));
    const auto index = static_cast<qsizetype>(source);
    return index < names.size() ? names[index] : ticketSourceName(source);
}

// These names are what the source column stores. ticketSourceFromName maps them back, and an
// unknown name gives nullopt.
QString ticketSourceName(TicketSource source) {
    switch (source) {
    case TicketSource::Calculation:
        return QStringLiteral("calculation");
    case TicketSource::System:
        return QStringLiteral("system");
    case TicketSource::Typed:
        return QStringLiteral("typed");
    case TicketSource::TipFile:
        return QStringLiteral("tip-file");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("typed");
}

std::optional<TicketSource> ticketSourceFromName(const QString& name) {
    for (const TicketSource source :
         {TicketSource::Calculation, TicketSource::System, TicketSource::Typed, TicketSource::TipFile}) {
        if (ticketSourceName(source) == name) {
            return source;
        }
    }
    return std::nullopt;
}

TicketArchive::TicketArchive(const QString& path) : m_path(path), m_connection(newConnectionName()) {
    const auto openFile = [this] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        // SQLite waits up to kBusyMilliseconds on another program's lock before failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyMilliseconds));
        if (!db.open()) {
            fail(m_path, db.lastError().text());
        }
    };
    const auto closeFile = [this] {
        {
            QSqlDatabase db = database(m_connection);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    };
    // Checked before any file is touched, so a missing driver leaves the archive file alone.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        fail(m_path, kk::text(msg::ArchiveNoDriver));
    }
    openFile();
    const QString damage = damageOf(m_connection);
    if (!damage.isEmpty()) {
        // Kept for whoever can mend it; the program begins a new archive beside it.
        closeFile();
        // The damaged file is renamed through the C library, after the connection is closed.
        const QString aside = asideName(writeTarget(m_path), QDate::currentDate());
        if (std::rename(QFile::encodeName(writeTarget(m_path)).constData(),
                        QFile::encodeName(aside).constData()) != 0) {
            // errno is read straight after the failed rename, before other calls can change it.
            const QString cause = QString::fromLocal8Bit(std::strerror(errno));
            m_connection = newConnectionName();
            fail(m_path, cause);
        }
        // Records that the archive was moved aside, where it went, and what SQLite found wrong.
        m_opening = {true, aside, damage};
        m_connection = newConnectionName();
        // Opening the same path again creates a new, empty SQLite file there.
        openFile();
    }
    // The destructor does not run when a constructor throws, so this catch closes the connection
    // itself.
    try {
        // SQLite enforces the REFERENCES clauses only on connections that switch foreign keys on.
        run(m_connection, m_path, QStringLiteral("PRAGMA foreign_keys = ON"));
        const int version = schemaVersion();
        if (version > kSchemaVersion) {
            fail(m_path, kk::text(msg::ArchiveNewer).arg(version).arg(kSchemaVersion));
        }
        // A new file (version 0) runs step 1 and then step 2; a version 1 file runs only step 2.
        for (int next = version + 1; next <= kSchemaVersion; ++next) {
            inTransaction(m_connection, m_path, [&] {
                // Another program opening the archive at the same time may have taken this step
                // while this one waited for the transaction.
                if (schemaVersion() >= next) {
                    return true;
                }
                for (const QString& statement : schemaStep(next)) {
                    run(m_connection, m_path, statement);
                }
                run(m_connection, m_path, QStringLiteral("PRAGMA user_version = %1").arg(next));
                return true;
            });
        }
    } catch (...) {
        closeFile();
        throw;
    }
}

TicketArchive::~TicketArchive() {
    {
        QSqlDatabase db = database(m_connection);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

int TicketArchive::schemaVersion() const {
    QSqlQuery query = run(m_connection, m_path, QStringLiteral("PRAGMA user_version"));
    // With no row returned, the version reads as 0.
    return query.next() ? query.value(0).toInt() : 0;
}

std::int64_t TicketArchive::add(const Ticket& ticket) {
    // The ticket and its rows are written in one transaction, so a failing row insert also removes
    // the ticket.
    return inTransaction(m_connection, m_path, [&] {
        const QSqlQuery inserted =
            run(m_connection, m_path,
                QStringLiteral(
                    "INSERT INTO tickets (created, first_draw, draws, stake_cents, source, origin, note, "
                    "deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QDateTime::currentDateTimeUtc().toString(Qt::ISODate), ticket.firstDraw, ticket.draws,
                 QVariant::fromValue<qlonglong>(ticket.stake), ticketSourceName(ticket.source),
                 text(ticket.origin), text(ticket.note), ticket.deleted ? 1 : 0});
        // The new ticket id links every row to the ticket. A row's position is its index in
        // ticket.rows.
        const std::int64_t id = inserted.lastInsertId().toLongLong();
        for (std::size_t position = 0; position < ticket.rows.size(); ++position) {
            const TicketRow& row = ticket.rows[position];
            run(m_connection, m_path,
                QStringLiteral(
                    "INSERT INTO ticket_rows (ticket_id, position, n1, n2, n3, n4, n5, bonus, multiplier) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QVariant::fromValue<qlonglong>(id), static_cast<int>(position), row.main[0], row.main[1],
                 row.main[2], row.main[3], row.main[4], row.bonus, row.multiplier ? 1 : 0});
        }
        return id;
    });
}

std::vector<Ticket> TicketArchive::tickets(bool withDeleted) const {
    std::vector<Ticket> all;
    QSqlQuery query =
        run(m_connection, m_path,
            QStringLiteral("SELECT id, first_draw, draws, stake_cents, source, origin, note, deleted "
                           "FROM tickets %1 ORDER BY id")
                .arg(withDeleted ? QString() : QStringLiteral("WHERE deleted = 0")));
    while (query.next()) {
        Ticket ticket;
        ticket.id = query.value(0).toLongLong();
        ticket.firstDraw = query.value(1).toDouble();
        ticket.draws = query.value(2).toInt();
        ticket.stake = query.value(3).toLongLong();
        // A source name the program does not know reads as Typed.
        ticket.source = ticketSourceFromName(query.value(4).toString()).value_or(TicketSource::Typed);
        ticket.origin = query.value(5).toString();
        ticket.note = query.value(6).toString();
        ticket.deleted = query.value(7).toInt() != 0;
        all.push_back(std::move(ticket));
    }
    QSqlQuery rows =
        run(m_connection, m_path,
            QStringLiteral("SELECT ticket_id, n1, n2, n3, n4, n5, bonus, multiplier FROM ticket_rows "
                           "ORDER BY ticket_id, position"));
    // Tickets and rows both come sorted by ticket id, so a single forward walk pairs them.
    std::size_t at = 0;
    while (rows.next()) {
        const std::int64_t id = rows.value(0).toLongLong();
        while (at < all.size() && all[at].id < id) {
            ++at;
        }
        if (at == all.size() || all[at].id != id) {
            continue; // a deleted ticket's rows when those are left out
        }
        TicketRow row;
        for (int i = 0; i < 5; ++i) {
            row.main[static_cast<std::size_t>(i)] = rows.value(1 + i).toInt();
        }
        row.bonus = rows.value(6).toInt();
        row.multiplier = rows.value(7).toInt() != 0;
        all[at].rows.push_back(row);
    }
    return all;
}

std::optional<Ticket> TicketArchive::ticket(std::int64_t id) const {
    // Loads every ticket, deleted ones included, and searches them in order.
    for (Ticket& ticket : tickets(true)) {
        if (ticket.id == id) {
            return std::move(ticket);
        }
    }
    return std::nullopt;
}

std::vector<RowResult> TicketArchive::checkArrived(std::span<const TZiehung> draws, const PrizeTable& prizes) {
    // The draw of each day, when a day holds exactly one draw: two records of one day (only an
    // entry by hand can make them) leave the day unchecked rather than guessed.
    std::map<double, const TZiehung*> drawOf;
    std::set<double> doubled;
    for (const TZiehung& draw : draws) {
        if (!isDraw(draw) || !isCalendarDay(draw.Datum)) {
            continue;
        }
        if (!drawOf.emplace(draw.Datum, &draw).second) {
            doubled.insert(draw.Datum);
        }
    }
    // A day with two records is dropped entirely, so neither record is used.
    for (const double day : doubled) {
        drawOf.erase(day);
    }
    // Read and written in one transaction: a second program checking at the same time waits and
    // then finds these results stored.
    return inTransaction(m_connection, m_path, [&] {
        // Every stored result marks its day as checked, priced or not. That keeps the insert below
        // from repeating a primary key.
        std::set<std::pair<std::int64_t, double>> checked;
        std::map<std::int64_t, std::vector<RowResult>> unpriced; // by ticket
        for (const RowResult& result : results()) {
            checked.emplace(result.ticket, result.drawDay);
            if (!result.prize) {
                unpriced[result.ticket].push_back(result);
            }
        }
        std::vector<RowResult> found;
        // Deleted tickets are checked too.
        for (const Ticket& ticket : tickets(true)) {
            for (const double day : playedDrawDays(ticket)) {
                const auto draw = drawOf.find(day);
                if (draw == drawOf.end() || checked.contains({ticket.id, day})) {
                    continue;
                }
                // The code uses drawn[0..4] as the main numbers, drawn[6] for the bonus and
                // drawn[7] for the Kronfaktor.
                const std::array<int, 8> drawn = drawNumbers(*draw->second);
                const std::array<int, 5> mainDrawn{drawn[0], drawn[1], drawn[2], drawn[3], drawn[4]};
                for (std::size_t r = 0; r < ticket.rows.size(); ++r) {
                    const TicketRow& row = ticket.rows[r];
                    RowResult result{ticket.id, day, static_cast<int>(r), mainHits(row.main, mainDrawn),
                                     row.bonus != 0 && row.bonus == drawn[6], drawn[7], std::nullopt};
                    // New results are priced with the prize table passed in now.
                    result.prize = prizeFor(prizes, result.hits, result.bonus, row.multiplier, result.kf);
                    found.push_back(result);
                }
            }
            // Older unpriced results get their Kronfaktor and prize once their day has exactly one
            // draw.
            for (const RowResult& old : unpriced[ticket.id]) {
                const auto draw = drawOf.find(old.drawDay);
                // A stored position with no matching row on the ticket is left unpriced.
                if (draw == drawOf.end() || old.row < 0 ||
                    old.row >= static_cast<int>(ticket.rows.size())) {
                    continue;
                }
                const int kf = drawNumbers(*draw->second)[7];
                run(m_connection, m_path,
                    QStringLiteral("UPDATE row_results SET kf = ?, prize_cents = ? "
                                   "WHERE ticket_id = ? AND draw_day = ? AND position = ?"),
                    {kf,
                     QVariant::fromValue<qlonglong>(prizeFor(prizes, old.hits, old.bonus,
                                                             ticket.rows[static_cast<std::size_t>(old.row)].multiplier,
                                                             kf)),
                     QVariant::fromValue<qlonglong>(old.ticket), old.drawDay, old.row});
            }
        }
        // New results are inserted after all tickets are read, still within the transaction.
        for (const RowResult& result : found) {
            run(m_connection, m_path,
                QStringLiteral("INSERT INTO row_results (ticket_id, draw_day, position, hits, bonus, kf, "
                               "prize_cents) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QVariant::fromValue<qlonglong>(result.ticket), result.drawDay, result.row, result.hits,
                 result.bonus ? 1 : 0, result.kf, QVariant::fromValue<qlonglong>(result.prize.value_or(0))});
        }
        // Only the newly found results are returned. Results priced later by the update above are
        // not in this list.
        return found;
    });
}

std::vector<RowResult> TicketArchive::results() const {
    std::vector<RowResult> all;
    QSqlQuery query = run(m_connection, m_path,
                          QStringLiteral("SELECT ticket_id, draw_day, position, hits, bonus, kf, prize_cents "
                                         "FROM row_results ORDER BY ticket_id, draw_day, position"));
    while (query.next()) {
        RowResult result{query.value(0).toLongLong(), query.value(1).toDouble(), query.value(2).toInt(),
                         query.value(3).toInt(), query.value(4).toInt() != 0, query.value(5).toInt(),
                         std::nullopt};
        // A NULL prize, as in results kept by schema version 1, stays empty in RowResult.
        if (!query.value(6).isNull()) {
            result.prize = query.value(6).toLongLong();
        }
        all.push_back(result);
    }
    return all;
}

bool TicketArchive::setDeleted(std::int64_t id, bool deleted) {
    // Deleting only sets the flag; the ticket's rows and results stay in the archive.
    return inTransaction(m_connection, m_path, [&] {
        const QSqlQuery changed =
            run(m_connection, m_path, QStringLiteral("UPDATE tickets SET deleted = ? WHERE id = ?"),
                {deleted ? 1 : 0, QVariant::fromValue<qlonglong>(id)});
        // SQLite counts a matched row even when its value does not change. So this is true
        // whenever a ticket with the id exists.
        return changed.numRowsAffected() > 0;
    });
}

} // namespace kk
