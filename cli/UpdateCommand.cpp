/*
 * Runs the draw update from the command line. The options become UpdateOptions, a DrawUpdate is
 * started, and a local event loop waits for its finished signal while answered signals print
 * progress to the error output. After the run, if the ticket archive file exists, the played
 * tickets are checked against the draws now in the database, and the results join the summary as
 * JSON or as text. A failed update and a failed ticket check become data errors only after all of
 * this output is printed. updateCommandInfo binds the option list to updateCommand.
 */
#include "UpdateCommand.h"

#include "TicketsCommand.h"
#include "app/Settings.h"
#include "draws/DrawFile.h"
#include "base/PrintableText.h"
#include "draws/DrawUpdate.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>

namespace kk::cli {

namespace {

// Gives the name of each end as the JSON "end" field shows it; "unknown" covers a value outside
// the listed ones.
const char* endName(UpdateEnd end) {
    switch (end) {
    case UpdateEnd::Completed:
        return "completed";
    case UpdateEnd::Stopped:
        return "stopped";
    case UpdateEnd::NonConforming:
        return "non-conforming";
    case UpdateEnd::Unreachable:
        return "unreachable";
    case UpdateEnd::BadProxyPort:
        return "bad-proxy-port";
    case UpdateEnd::FileError:
        return "file-error";
    }
    return "unknown";
}

// "HOST:PORT"; the port text goes to the update as it is, which refuses one that is no number.
ProxySetting parseProxy(const QString& text) {
    // The last colon splits host from port, so "proxy.local:8080" gives host "proxy.local" and
    // port "8080", and a host with colons of its own keeps them.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // No colon (-1) or a colon at the start (0, an empty host) is a usage error, while "host:"
    // passes with an empty port text.
    if (text.isEmpty() || colon <= 0) {
        usageError(QStringLiteral("--proxy expects HOST:PORT, got '%1'").arg(text));
    }
    return {text.left(colon), text.mid(colon + 1)};
}

void updateCommand(const CommandContext& context) {
    const Options& options = context.options;
    UpdateOptions update;
    update.databasePath = options.value(QStringLiteral("db"));
    // Without --service the command asks the service the window is set to.
    update.serviceAddress = options.isSet(QStringLiteral("service"))
                                ? options.value(QStringLiteral("service"))
                                : Settings().serviceAddress();
    if (options.isSet(QStringLiteral("proxy"))) {
        const ProxySetting proxy = parseProxy(options.value(QStringLiteral("proxy")));
        // The update takes the proxy as a callable, and this one returns the parsed setting on
        // every call.
        update.proxy = [proxy] {
            return proxy;
        };
    }
    update.today = QDate::currentDate();
    // Without --keep-damaged, the help text says, the update refuses a database that holds damaged
    // records.
    update.damagedAccepted = options.isSet(QStringLiteral("keep-damaged"));

    DrawUpdate run(update);
    QTextStream& err = context.err;
    // Holds the daysDone value of the last printed progress line.
    int reported = 0;
    QObject::connect(&run, &DrawUpdate::answered, [&](const QDate& day, const QString& status) {
        // A line every hundred days and for every day without data keeps a long run readable.
        const int done = run.daysDone();
        // With lines printed at 0 and 100 days done, 150 prints nothing unless its status does not
        // begin with '2'. The day where done equals daysTotal always prints.
        if (done - reported >= 100 || done == run.daysTotal() || !status.startsWith(QLatin1Char('2'))) {
            reported = done;
            err << "update: " << day.toString(Qt::ISODate) << ' ' << printableText(status) << " (" << done
                << " of " << run.daysTotal() << " draw days)\n";
            // The line is flushed at once so that a scheduled job's log shows progress while the
            // run goes on.
            err.flush();
        }
    });
    UpdateSummary summary;
    QEventLoop loop;
    // The summary is copied out of the signal and the loop is quit, which lets loop.exec return.
    QObject::connect(&run, &DrawUpdate::finished, [&](const UpdateSummary& s) {
        summary = s;
        loop.quit();
    });
    try {
        // A run that cannot start ends the command as a usage error with the error's message.
        run.start();
    } catch (const UpdateStartError& error) {
        usageError(QString::fromUtf8(error.what()));
    }
    // Blocks here, handling the update's events, until the finished handler quits the loop.
    loop.exec();

    // After the update, the played tickets whose draws arrived are checked (when there is an
    // archive), as the window does; a stopped or failed update still checks what it stored.
    ArrivedCheck tickets;
    QString ticketProblem;
    const QString archive = archivePathOption(context);
    try {
        // A missing archive skips the check and is not an error.
        if (QFileInfo::exists(archive)) {
            // The database is read again after the run, so the check also sees the draws the
            // update has just stored.
            const DrawList list = readAllDraws(update.databasePath);
            tickets = checkArrivedTickets(archive, list.draws, prizeTableOption(context));
            reportOpening(context, tickets.opening);
        }
    } catch (const std::exception& error) {
        ticketProblem = QString::fromStdString(error.what());
    }

    // An invalid next day is written as an empty string in both outputs.
    const QString next = summary.nextDay.isValid() ? summary.nextDay.toString(Qt::ISODate) : QString();
    if (context.json) {
        QJsonObject object{{QStringLiteral("end"), QString::fromLatin1(endName(summary.end))},
                           {QStringLiteral("appended"), summary.appended},
                           {QStringLiteral("answers"), summary.requests},
                           {QStringLiteral("daysWithoutData"), summary.daysWithoutData},
                           {QStringLiteral("nextDay"), next}};
        if (!summary.reason.isEmpty()) {
            object.insert(QStringLiteral("reason"), summary.reason);
        }
        if (tickets.archiveFound) {
            object.insert(QStringLiteral("tickets"), checkedJson(tickets.results));
        }
        printJson(context, object);
    } else {
        context.out << "Appended " << summary.appended << " draw(s) from " << summary.requests
                    << " answer(s), " << summary.daysWithoutData << " day(s) without data; next draw day "
                    << next << '\n';
        if (tickets.archiveFound) {
            printChecked(context, tickets.results);
        }
    }
    // Completed and Stopped both count as success. Any other end becomes a data error with the
    // summary's reason, raised after the output above has been written.
    if (summary.end != UpdateEnd::Completed && summary.end != UpdateEnd::Stopped) {
        dataError(summary.reason);
    }
    // A ticket problem is reported after the update's own outcome has been judged.
    if (!ticketProblem.isEmpty()) {
        dataError(ticketProblem);
    }
}

} // namespace

Command updateCommandInfo() {
    return {QStringLiteral("update"),
            QStringLiteral(
                "Append the draws of every draw day since the last stored draw, from the draw service"),
            {{QStringLiteral("db"), QStringLiteral("FILE"),
              QStringLiteral("draw database to append to (created when missing)"), true},
             {QStringLiteral("service"), QStringLiteral("URL"),
              QStringLiteral("base address of the draw service (default: the window's setting)")},
             {QStringLiteral("proxy"), QStringLiteral("HOST:PORT"), QStringLiteral("HTTP proxy to use")},
             {QStringLiteral("archive"), QStringLiteral("FILE"),
              QStringLiteral("the ticket archive checked after the update (default: Kronkugel.tickets beside "
                             "--db, when it exists)")},
             {QStringLiteral("settings"), QStringLiteral("FILE"),
              QStringLiteral("the settings file with the prize table (default: the window's)")},
             {QStringLiteral("keep-damaged"), QString(),
              QStringLiteral("append even though the database holds damaged records (without it the update "
                             "refuses such a database)")}},
            updateCommand};
}

} // namespace kk::cli
