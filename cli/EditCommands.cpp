/*
 * Implements the "enter" and "delete" commands, which change the draw database file named by --db
 * from the command line. Each command reads and checks its options, reporting bad values through
 * usageError. It then calls the draws library (enterDraw or deleteDrawsOn) and reports the
 * outcome, either as one JSON object through printJson or as plain text lines. enterCommandInfo
 * and deleteCommandInfo build the Command rows that tie each name and option list to these
 * functions.
 */
#include "EditCommands.h"

#include "base/DayNumber.h"
#include "draws/DrawEdit.h"
#include "draws/DrawFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace kk::cli {

namespace {

QString databasePath(const CommandContext& context) {
    return context.options.value(QStringLiteral("db"));
}

// The text is trimmed first, so " 7" reads as 7. Text such as "7a" or an empty value fails toInt
// and gives a usage error that quotes both the option and the text.
int wholeNumber(const QString& option, const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        usageError(QStringLiteral("'--%1' needs a whole number, not '%2'").arg(option, text));
    }
    return value;
}

void enterCommand(const CommandContext& context) {
    const Options& options = context.options;
    const QString path = databasePath(context);
    const QDate date = parseDate(QStringLiteral("date"), options.value(QStringLiteral("date")));
    const QStringList fields = options.value(QStringLiteral("numbers")).split(QLatin1Char(','));
    // "1,2,3,4" splits into four fields and "1,2,3,4,5,6" into six, so both are rejected. An empty
    // --numbers splits into one empty field and is rejected here too.
    if (fields.size() != 5) {
        usageError(QStringLiteral("'--numbers' needs five main numbers separated by commas"));
    }
    std::array<int, 5> mains{};
    for (std::size_t i = 0; i < mains.size(); ++i) {
        mains[i] = wholeNumber(QStringLiteral("numbers"), fields[static_cast<qsizetype>(i)]);
    }
    const int bonus = wholeNumber(QStringLiteral("bonus"), options.value(QStringLiteral("bonus")));
    // When --multiplier is not given the value is 0, the default the option's help text promises.
    const int multiplier =
        options.isSet(QStringLiteral("multiplier"))
            ? wholeNumber(QStringLiteral("multiplier"), options.value(QStringLiteral("multiplier")))
            : 0;
    // drawDefect returns a non-empty text naming what is wrong with the numbers. Any such defect
    // is reported as a usage error before enterDraw touches the database.
    if (const QString defect = drawDefect(mains, bonus, multiplier); !defect.isEmpty()) {
        usageError(QStringLiteral("no valid draw: %1").arg(defect));
    }
    // The draw is keyed by the day number of --date, and today's date is passed along with it.
    // entry.replaced picks between the "replaced" and "stored" wording below.
    const EntryOutcome entry =
        enterDraw(path, {dayNumberFromDate(date), mains, bonus, multiplier}, QDate::currentDate());
    const TZiehung& draw = entry.stored;
    const bool replaces = entry.replaced;
    if (context.json) {
        QJsonArray numbers;
        // The JSON lists the numbers of the stored record as drawNumbers gives them, not the raw
        // --numbers text.
        for (int n : drawNumbers(draw)) {
            numbers.append(n);
        }
        printJson(context, QJsonObject{{QStringLiteral("date"), date.toString(Qt::ISODate)},
                                       {QStringLiteral("numbers"), numbers},
                                       {QStringLiteral("replaced"), replaces}});
        return;
    }
    context.out << (replaces ? "replaced the draw(s) of " : "stored the draw of ")
                << date.toString(Qt::ISODate) << '\n';
}

void deleteCommand(const CommandContext& context) {
    const QString path = databasePath(context);
    const QDate date = parseDate(QStringLiteral("date"), context.options.value(QStringLiteral("date")));
    // When the date has no draws, removed is empty. The command then reports "deleted 0 draw(s)"
    // or an empty "draws" array.
    const std::vector<TZiehung> removed = deleteDrawsOn(path, dayNumberFromDate(date));
    // What was deleted, each draw as its eight numbers (main numbers, sixth slot, bonus ball,
    // multiplier).
    QJsonArray draws;
    // The JSON and text forms are both built in one pass over removed, and only the one that
    // --json selects is printed.
    QStringList lines;
    for (const TZiehung& record : removed) {
        QJsonArray numbers;
        QStringList texts;
        for (const int n : drawNumbers(record)) {
            numbers.append(n);
            texts << QString::number(n);
        }
        draws.append(numbers);
        lines << QStringLiteral("  ") + texts.join(QLatin1Char(' '));
    }
    if (context.json) {
        printJson(context, QJsonObject{{QStringLiteral("date"), date.toString(Qt::ISODate)},
                                       {QStringLiteral("deleted"), static_cast<int>(removed.size())},
                                       {QStringLiteral("draws"), draws}});
        return;
    }
    context.out << "deleted " << removed.size() << " draw(s) of " << date.toString(Qt::ISODate) << '\n';
    for (const QString& line : lines) {
        context.out << line << '\n';
    }
}

} // namespace

// Each option row gives the name, the value placeholder, the help text and whether the option is
// required. The multiplier row leaves out the required flag.
Command enterCommandInfo() {
    return {QStringLiteral("enter"),
            QStringLiteral("Store one draw as the entry dialog does (replacing the draws of its date)"),
            {{QStringLiteral("db"), QStringLiteral("FILE"),
              QStringLiteral("draw database (created when missing)"), true},
             {QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("date of the draw"), true},
             {QStringLiteral("numbers"), QStringLiteral("N,N,N,N,N"),
              QStringLiteral("the five different main numbers, 1..69"), true},
             {QStringLiteral("bonus"), QStringLiteral("N"), QStringLiteral("the bonus ball, 1..26"), true},
             {QStringLiteral("multiplier"), QStringLiteral("N"),
              QStringLiteral("the multiplier, 0..255 (default 0)")}},
            enterCommand};
}

// No positional is set, so --date must always be given as an option.
Command deleteCommandInfo() {
    return {
        QStringLiteral("delete"),
        QStringLiteral("Delete every draw of a date, as the database page's delete button does"),
        {{QStringLiteral("db"), QStringLiteral("FILE"), QStringLiteral("draw database"), true},
         {QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("date whose draws go"), true}},
        deleteCommand};
}

} // namespace kk::cli
