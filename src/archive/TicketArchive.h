#pragma once

#include "draws/DrawRecord.h"
#include "money/Prizes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace kk {

// ---- The ticket archive: every played sheet, kept in SQLite ---------------------------------
//
// One file beside the draw database (Kronkugel.tickets), read and written through Qt SQL's SQLite
// driver. Every write is one transaction; the schema carries its version in PRAGMA user_version
// and is brought up to date when the file is opened. A file that is no SQLite database or fails
// PRAGMA integrity_check is put aside (NAME.damaged-YYYYMMDD) and a new archive is begun, never
// silently emptied. A deleted ticket is only marked so, and can be restored.

/// Where a ticket's rows came from.
enum class TicketSource { Calculation, System, Typed, TipFile };

/// One row as played: five main numbers, the bonus ball and the multiplier option.
struct TicketRow {
    std::array<int, 5> main{};
    int bonus = 0;
    bool multiplier = false;
    bool operator==(const TicketRow&) const = default;
};

/// A played sheet: its rows, the draw days it plays (`draws` consecutive draw days from the one
/// of `firstDraw`, a day number), the stake paid, where it came from and a note.
struct Ticket {
    std::int64_t id = 0; ///< 0 until stored
    std::vector<TicketRow> rows;
    double firstDraw = 0;
    int draws = 1;
    Cents stake = 0;
    TicketSource source = TicketSource::Typed;
    QString origin; ///< the calculation's seed and options, the system's guarantee, the file's name
    QString note;
    bool deleted = false;
    bool operator==(const Ticket&) const = default;
};

/// The draw days a ticket plays: the first draw day (Wednesday or Saturday) on or after its first
/// day, and the draw days after it, `draws` in all (day numbers, ascending).
std::vector<double> playedDrawDays(const Ticket& ticket);

/// One row of a ticket checked against the draw of one of its days by the one hit rule.
struct RowResult {
    std::int64_t ticket = 0;
    double drawDay = 0;
    int row = 0; ///< 0-based, in the ticket's order
    int hits = 0;
    bool bonus = false;
    int kf = 0; ///< the draw's Kronfaktor
    /// What the row won by the prize table in force when it was checked; nothing for a result an
    /// older archive kept without its prize, until the next check prices it.
    std::optional<Cents> prize;
    bool operator==(const RowResult&) const = default;
};

/// The archive cannot be opened or written; the text says which file and why.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How opening went: whether a damaged file was put aside first, where, and what was wrong.
struct ArchiveOpening {
    bool putAside = false;
    QString asidePath;
    QString damage;
};

class TicketArchive {
public:
    /// The schema this program writes.
    /// 1: tickets, their rows and the results; 2: each result with its draw's Kronfaktor and its
    /// prize.
    static constexpr int kSchemaVersion = 2;

    /// Opens the archive at `path`, making it when it is not there, and brings its schema up to
    /// date. A damaged file is put aside first (see opening()). Throws ArchiveError when the
    /// archive cannot be opened or made, or is of a newer schema than this program knows.
    explicit TicketArchive(const QString& path);
    ~TicketArchive();
    TicketArchive(const TicketArchive&) = delete;
    TicketArchive& operator=(const TicketArchive&) = delete;

    const ArchiveOpening& opening() const { return m_opening; }
    int schemaVersion() const;

    /// Stores a new ticket in one transaction and returns its id. Throws ArchiveError.
    std::int64_t add(const Ticket& ticket);
    /// Every ticket by id; deleted ones only with `withDeleted`.
    std::vector<Ticket> tickets(bool withDeleted = false) const;
    std::optional<Ticket> ticket(std::int64_t id) const;
    /// Marks a ticket deleted, or restores it. False when there is no such ticket.
    bool setDeleted(std::int64_t id, bool deleted);

    /// Checks every ticket (deleted ones too, so a restored one keeps its results) against each of
    /// its draw days that `draws` holds and that was not checked before, prices each result by
    /// `prizes`, and stores the results in one transaction. A day without its draw (not yet drawn,
    /// or missing from the database) is left for a later check; a result kept without its prize
    /// is priced now. Returns the results stored now, in ticket, day and row order.
    std::vector<RowResult> checkArrived(std::span<const TZiehung> draws, const PrizeTable& prizes);
    /// Every stored result, by ticket, day and row.
    std::vector<RowResult> results() const;

private:
    QString m_path;
    QString m_connection;
    ArchiveOpening m_opening;
};

/// The archive that belongs to the draw database `drawDatabase`: Kronkugel.tickets beside it.
QString archiveBeside(const QString& drawDatabase);

/// What the check after an update found.
struct ArrivedCheck {
    bool archiveFound = false; ///< false: there is no archive yet, nothing was checked
    ArchiveOpening opening;
    std::vector<RowResult> results; ///< stored now
    Cents won = 0;                  ///< their prizes
};

/// The check after every update, the same in the window and on the command line: opens the
/// archive at `archivePath` when it exists (an update makes none) and checks its tickets against
/// `draws` by `prizes`. Throws ArchiveError.
ArrivedCheck checkArrivedTickets(const QString& archivePath, std::span<const TZiehung> draws,
                                 const PrizeTable& prizes);

/// A source as the window and the printouts name it, in the language in force.
QString ticketSourceText(TicketSource source);

/// "calculation", "system", "typed", "tip-file": the source as the command line and the file
/// name it.
QString ticketSourceName(TicketSource source);
std::optional<TicketSource> ticketSourceFromName(const QString& name);

} // namespace kk
