// The ticket archive as outside input: a file another program, a full disk or a failing drive may
// have spoilt. Each input damages a whole archive of three tickets at the places it names (pairs of
// an offset and a byte). Opening must then put the file aside or read it; reading, checking and
// adding must work or end in ArchiveError, never in a crash.

#include "archive/TicketArchive.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray wholeArchive(const QString& path) {
    {
        kk::TicketArchive archive(path);
        for (int i = 0; i < 3; ++i) {
            kk::Ticket ticket;
            ticket.rows = {kk::TicketRow{{1 + i, 2, 3, 4, 5}, 6, i == 1}};
            ticket.firstDraw = 46000 + 7 * i;
            ticket.draws = 1 + i;
            ticket.stake = 250 * (i + 1);
            ticket.note = QStringLiteral("Tipp %1").arg(i);
            archive.add(ticket);
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    static const QByteArray whole = wholeArchive(folder.filePath(QStringLiteral("whole.tickets")));
    QByteArray bytes = whole;
    for (std::size_t i = 0; i + 2 < size; i += 3) {
        const std::size_t offset =
            (std::size_t{data[i]} << 8 | data[i + 1]) % static_cast<std::size_t>(bytes.size());
        bytes[static_cast<qsizetype>(offset)] = static_cast<char>(data[i + 2]);
    }
    const QString path = folder.filePath(QStringLiteral("spoilt.tickets"));
    QFile::remove(path);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::abort();
        }
    }
    try {
        kk::TicketArchive archive(path);
        const std::vector<kk::Ticket> tickets = archive.tickets(true);
        for (const kk::Ticket& ticket : tickets) {
            // The draw days a ticket plays never run away, whatever its stored count says.
            if (kk::playedDrawDays(ticket).size() > static_cast<std::size_t>(std::max(ticket.draws, 0))) {
                std::abort();
            }
        }
        archive.checkArrived({}, kk::defaultPrizeTable());
        kk::Ticket added;
        added.rows = {kk::TicketRow{{7, 8, 9, 10, 11}, 12, false}};
        archive.add(added);
    } catch (const kk::ArchiveError&) {
        // Told to the user; the file is left as it was or put aside.
    }
    // Whatever was put aside goes, so the folder does not fill up.
    for (int n = 0; n < 4; ++n) {
        QFile::remove(path + QStringLiteral(".damaged-") +
                      QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                      (n == 0 ? QString() : QStringLiteral("-%1").arg(n + 1)));
    }
    return 0;
}
