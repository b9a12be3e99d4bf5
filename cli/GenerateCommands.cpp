/*
 * Runs three command-line commands over the tip calculation. "random" prints values of the seeded
 * generator. "conditions" tests each non-empty row of a tips file against the row conditions.
 * "generate" computes the unlocked rows of a sheet and prints the sheet as a tip file. Conditions
 * and generate follow one path: they parse every argument first, then readOptions supplies the
 * calculation options from an optional settings file, and prepareDraws reads the draw database and
 * finds the evaluation draws and the statistics period. Generate hands its sheet to the
 * calculation through SheetObserver, which serves locked rows and receives finished ones; each
 * command prints either text or one JSON object.
 */
#include "GenerateCommands.h"

#include "TipsFile.h"
#include "app/Settings.h"
#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "base/PrintableText.h"
#include "draws/DrawFile.h"
#include "generate/Random.h"
#include "generate/RowConditions.h"
#include "generate/TipCalculation.h"
#include "tips/TipFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace kk::cli {

namespace {

// A whole number within [lowest, highest]; UsageError naming the option otherwise.
int parseBounded(const CommandContext& context, const QString& option, int lowest, int highest) {
    const QString text = context.options.value(option);
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // The bounds are compared on the 64-bit value, so text such as 3000000000 for an int option
    // fails this check instead of wrapping in the cast below.
    if (!ok || value < lowest || value > highest) {
        usageError(QStringLiteral("'--%1' needs a whole number from %2 to %3, not '%4'")
                       .arg(option)
                       .arg(lowest)
                       .arg(highest)
                       .arg(text));
    }
    return static_cast<int>(value);
}

// ---- random --------------------------------------------------------------------------------

constexpr int kMostValues = 10'000'000;

void randomCommand(const CommandContext& context) {
    // The seed is parsed before range and count, so when several options are bad, the seed's error
    // is the one reported.
    const std::uint32_t seed =
        parseSeed(QStringLiteral("seed"), context.options.value(QStringLiteral("seed")));
    const int range = parseBounded(context, QStringLiteral("range"), 1, std::numeric_limits<int>::max());
    const int count = parseBounded(context, QStringLiteral("count"), 0, kMostValues);
    RandomGenerator random(seed);
    // JSON mode gathers all values first, then adds seedAfter, which is random.seed() read after
    // all count values have been drawn.
    if (context.json) {
        QJsonArray values;
        for (int i = 0; i < count; ++i) {
            values.append(random.next(range));
        }
        printJson(context, QJsonObject{{QStringLiteral("values"), values},
                                       {QStringLiteral("seedAfter"), static_cast<qint64>(random.seed())}});
        return;
    }
    // Text mode prints one value per line, drawing in the same order as the JSON branch, so both
    // modes print the same values for the same seed and range.
    for (int i = 0; i < count; ++i) {
        context.out << random.next(range) << '\n';
    }
}

// ---- conditions ----------------------------------------------------------------------------

// The candidate of a tips row: the five main numbers sorted, the bonus ball (an empty box is 0,
// as the calculation reads a row) and the extra cell. No value for a row without any number.
std::optional<Candidate> rowCandidate(const SheetRow& row, int index) {
    // A row counts as empty only when every box, including bonus and extra, is empty; such rows
    // are skipped rather than refused.
    const bool empty =
        std::all_of(row.boxes.begin(), row.boxes.end(), [](const QString& t) { return t.isEmpty(); });
    if (empty) {
        return std::nullopt;
    }
    Candidate candidate;
    // Only the main boxes must parse. A row with a filled bonus but an empty third box stops the
    // command, and the error gives the row number counted from 1.
    for (std::size_t box = 0; box < candidate.main.size(); ++box) {
        const std::optional<int> value = strToInt(row.boxes[box]);
        if (!value) {
            usageError(QStringLiteral("row %1 of the tips file needs five main numbers from 1 to 69")
                           .arg(index + 1));
        }
        candidate.main[box] = *value;
    }
    // Sorting makes the order in the file irrelevant: 12,5,40,3,69 becomes 3,5,12,40,69 before the
    // conditions see it.
    std::sort(candidate.main.begin(), candidate.main.end());
    // An empty or unparsable bonus or extra box becomes 0 instead of an error.
    candidate.bonus = strToInt(row.boxes[kBonusBox]).value_or(0);
    candidate.extra = strToInt(row.boxes[kExtraBox]).value_or(0);
    return candidate;
}

} // namespace

CalcOptions readOptions(const CommandContext& context) {
    // Without --settings no file is touched and the defaults of CalcOptions are used.
    if (!context.options.isSet(QStringLiteral("settings"))) {
        return CalcOptions{};
    }
    const QString path = context.options.value(QStringLiteral("settings"));
    const QFileInfo info(path);
    // isFile also refuses a directory or a missing path; both are reported as usage errors before
    // Settings is built.
    if (!info.isFile() || !info.isReadable()) {
        usageError(QStringLiteral("cannot read the settings file \"%1\"").arg(path));
    }
    return Settings(path).calcOptions();
}

namespace {

// The draws of the database and the calculation's preparation: the draw at the evaluation date
// and the two before it. The statistics period runs from `from` to the date of that draw.
struct PreparedDraws {
    // Owns the draws read from the database; evaluation and period are derived from them.
    std::vector<TZiehung> draws;
    // Found from the draws and the evaluation date. Its date ends the statistics period, and its
    // recent draws feed the conditions and the calculation.
    EvaluationDraws evaluation;
    StatsPeriod period;
};

PreparedDraws prepareDraws(const CommandContext& context, const QString& path, const QDate& date,
                           const QDate& from) {
    // A missing file is a data error rather than an empty list. Damaged records only produce a
    // warning and are left out of list.draws.
    if (!QFileInfo::exists(path)) {
        dataError(QStringLiteral("the draw database \"%1\" does not exist").arg(path));
    }
    DrawList list = readAllDraws(path);
    warnAboutDamagedRecords(context, list.skippedRecords);
    PreparedDraws prepared;
    prepared.draws = std::move(list.draws);
    // Computed on prepared.draws after the move, since the moved-from list.draws is not read
    // again.
    prepared.evaluation = evaluationDraws(prepared.draws, dayNumberFromDate(date));
    // The period ends at the evaluation draw's date, which need not be the date the user gave.
    prepared.period = {dayNumberFromDate(from), prepared.evaluation.date};
    return prepared;
}

void conditionsCommand(const CommandContext& context) {
    const Options& options = context.options;
    // The arguments the user gave are checked before the database is read.
    const Sheet sheet = readTipsFile(options.value(QStringLiteral("tips")));
    const QDate date = parseDate(QStringLiteral("date"), options.value(QStringLiteral("date")));
    const QDate from = parseDate(QStringLiteral("from"), options.value(QStringLiteral("from")));
    const CalcOptions calcOptions = readOptions(context);
    // Each candidate keeps its sheet index, so the output numbers rows as in the file even when
    // empty rows are skipped.
    std::vector<std::pair<int, Candidate>> rows;
    for (int i = 0; i < kSheetRows; ++i) {
        if (const std::optional<Candidate> candidate = rowCandidate(sheet[static_cast<std::size_t>(i)], i)) {
            rows.emplace_back(i, *candidate);
        }
    }

    const QString path = options.value(QStringLiteral("db"));
    const PreparedDraws prepared = prepareDraws(context, path, date, from);
    // An empty database is refused here, before ConditionContext is built from the draws.
    if (prepared.draws.empty()) {
        dataError(QStringLiteral("the draw database \"%1\" holds no draws").arg(path));
    }
    // Built once and asked about every row; the same calcOptions are passed again to firstFailed.
    ConditionContext conditions(prepared.draws, prepared.period, prepared.evaluation.recent, calcOptions);

    QJsonArray json;
    for (const auto& [index, candidate] : rows) {
        // firstFailed gives the first condition the row breaks, or no value when the row passes
        // all of them, so at most one condition is reported per row.
        const std::optional<RowCondition> failed = conditions.firstFailed(candidate, calcOptions);
        if (context.json) {
            QJsonArray numbers;
            for (const int n : candidate.main) {
                numbers.append(n);
            }
            // "passes" and "failed" carry the same fact: "failed" is null exactly when "passes" is
            // true.
            json.append(QJsonObject{
                {QStringLiteral("row"), numbers},
                {QStringLiteral("bonus"), candidate.bonus},
                {QStringLiteral("passes"), !failed.has_value()},
                {QStringLiteral("failed"), failed ? QJsonValue(QString::fromLatin1(conditionName(*failed)))
                                                  : QJsonValue(QJsonValue::Null)},
            });
            // Skips the text output; the collected array is printed once after the loop.
            continue;
        }
        QStringList numbers;
        for (const int n : candidate.main) {
            // Width 2 right-aligns the numbers, so a row prints like "row  3:  3  5 12 40 69 |  7
            // | passes" and the columns line up.
            numbers.append(QStringLiteral("%1").arg(n, 2));
        }
        context.out << QStringLiteral("row %1: %2 | %3 | ")
                           .arg(index + 1, 2)
                           .arg(numbers.join(QLatin1Char(' ')))
                           .arg(candidate.bonus, 2)
                    << (failed ? QStringLiteral("fails %1").arg(QString::fromLatin1(conditionName(*failed)))
                               : QStringLiteral("passes"))
                    << '\n';
    }
    if (context.json) {
        printJson(context, QJsonObject{{QStringLiteral("rows"), json}});
    }
}

// ---- generate ------------------------------------------------------------------------------

// The rows given with --locks: comma-separated row numbers 1..12.
std::array<bool, kSheetRows> parseLocks(const QString& text) {
    // All rows start unlocked, and an empty text locks no row.
    std::array<bool, kSheetRows> locked{};
    if (text.isEmpty()) {
        return locked;
    }
    // Each part is trimmed, so "1, 4 ,12" is accepted. A repeated number simply locks its row
    // again. An empty part, as after a trailing comma, fails toInt and is refused.
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int row = part.trimmed().toInt(&ok);
        if (!ok || row < 1 || row > kSheetRows) {
            usageError(
                QStringLiteral("'--locks' needs row numbers from 1 to 12 separated by commas, not '%1'")
                    .arg(text));
        }
        // Row numbers count from 1 on the command line and from 0 in the array.
        locked[static_cast<std::size_t>(row - 1)] = true;
    }
    return locked;
}

// The command's sheet: locked rows are served as they stand, finished rows written back.
class SheetObserver final : public CalculationObserver {
public:
    SheetObserver(Sheet& sheet, const std::array<bool, kSheetRows>& locked)
        : m_sheet(sheet), m_locked(locked) {}

    // An unlocked row gives no value, leaving it to the calculation. A locked row is served from
    // its box texts, with an empty or unparsable box read as 0.
    std::optional<RowValues> lockedRow(int row) override {
        if (!m_locked[static_cast<std::size_t>(row)]) {
            return std::nullopt;
        }
        RowValues values{};
        for (std::size_t box = 0; box < values.size(); ++box) {
            values[box] = strToInt(m_sheet[static_cast<std::size_t>(row)].boxes[box]).value_or(0);
        }
        return values;
    }

    void rowFinished(int row, const RowValues& values, std::optional<int> sum) override {
        SheetRow& target = m_sheet[static_cast<std::size_t>(row)];
        for (std::size_t box = 0; box < values.size(); ++box) {
            // The first five boxes are main numbers bounded by kMainMax; the others use kBonusMax.
            // checkedBoxText receives that bound together with each text.
            const int upper = box < 5 ? kMainMax : kBonusMax;
            target.boxes[box] = checkedBoxText(QString::number(values[box]), upper);
        }
        // Without a sum the row keeps its current label; unlocked rows were cleared before the
        // run, so their label stays empty then.
        if (sum) {
            target.sumLabel = QString::number(*sum);
        }
    }

private:
    // Both members are references: the sheet and the lock array must outlive the observer, as the
    // locals of generateCommand do.
    Sheet& m_sheet;
    const std::array<bool, kSheetRows>& m_locked;
};

void generateCommand(const CommandContext& context) {
    const Options& options = context.options;
    // Without --tips the calculation starts from an empty sheet, so any locked row is served as
    // all zeros.
    Sheet sheet =
        options.isSet(QStringLiteral("tips")) ? readTipsFile(options.value(QStringLiteral("tips"))) : Sheet{};
    const std::array<bool, kSheetRows> locked = parseLocks(options.value(QStringLiteral("locks")));
    const QDate date = parseDate(QStringLiteral("date"), options.value(QStringLiteral("date")));
    const QDate from = parseDate(QStringLiteral("from"), options.value(QStringLiteral("from")));
    const std::uint32_t seed = parseSeed(QStringLiteral("seed"), options.value(QStringLiteral("seed")));
    const CalcOptions calcOptions = readOptions(context);

    // The database is read only after every argument above has been parsed.
    const PreparedDraws prepared = prepareDraws(context, options.value(QStringLiteral("db")), date, from);
    // The unlocked rows are cleared before the calculation, as the window's clear button does.
    for (int row = 0; row < kSheetRows; ++row) {
        if (!locked[static_cast<std::size_t>(row)]) {
            sheet[static_cast<std::size_t>(row)] = SheetRow{};
        }
    }

    // The same message table feeds the calculation and the status text built from its result.
    const QStringList messages = defaultMessageTable();
    TipCalculation calculation({prepared.draws, prepared.period, prepared.evaluation.recent}, messages);
    // Created here so that its state after the run can be reported as "seed" in the JSON output.
    RandomGenerator random(seed);
    SheetObserver observer(sheet, locked);
    const CalculationResult result = calculation.run(calcOptions, random, observer);
    const CalculationStatus status = calculationStatus(result, messages, result.limitingOptions);
    // A pool too small to draw from ends the command with the status text as the data error,
    // before the sheet is checked or printed.
    if (result.poolTooSmall) {
        dataError(status.panel2);
    }
    // The end of a calculation checks the sheet against the draw at the evaluation date.
    Komplettcheck(sheet, prepared.evaluation.recent.last, true);

    if (context.json) {
        QJsonArray rows;
        QJsonArray sums;
        // Each row goes out as its box texts, with its sum label at the same index of a second
        // array.
        for (const SheetRow& row : sheet) {
            rows.append(QJsonArray::fromStringList(QStringList(row.boxes.begin(), row.boxes.end())));
            sums.append(row.sumLabel);
        }
        printJson(context,
                  QJsonObject{
                      {QStringLiteral("rows"), rows},
                      {QStringLiteral("sums"), sums},
                      {QStringLiteral("runs"), result.runs},
                      {QStringLiteral("limit_reached"), result.limitReached},
                      {QStringLiteral("rows_wanted"), result.rowsWanted},
                      {QStringLiteral("rows_found"), result.rowsFound},
                      {QStringLiteral("most_rejecting"),
                       result.mostRejecting.isEmpty() ? QJsonValue() : QJsonValue(result.mostRejecting)},
                      {QStringLiteral("seed"), static_cast<qint64>(random.seed())},
                      {QStringLiteral("status"), status.panel2},
                  });
        return;
    }
    // The sheet goes to out as tip-file text and the status to err, so out holds only the sheet.
    context.out << printableText(QString::fromLatin1(tipFileText(sheet)));
    context.err << status.panel2 << '\n';
}

} // namespace

Command randomCommandInfo() {
    // All three options end in true, and randomCommand reads each of them without an isSet check.
    return {
        QStringLiteral("random"),
        QStringLiteral("Print the random generator's next values of Random(R) from a seed"),
        {{QStringLiteral("seed"), QStringLiteral("N"), QStringLiteral("seed, 0..4294967295"), true},
         {QStringLiteral("range"), QStringLiteral("R"), QStringLiteral("values from 0 to R - 1 (R >= 1)"),
          true},
         {QStringLiteral("count"), QStringLiteral("K"), QStringLiteral("how many values, 0..10000000"),
          true}},
        randomCommand,
    };
}

Command conditionsCommandInfo() {
    return {
        QStringLiteral("conditions"),
        QStringLiteral("Test each row of a tips file against the row conditions of the calculation"),
        {{QStringLiteral("db"), QStringLiteral("FILE"), QStringLiteral("draw database to read"), true},
         {QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"),
          QStringLiteral("evaluation date (the database page's date)"), true},
         {QStringLiteral("from"), QStringLiteral("YYYY-MM-DD"),
          QStringLiteral("start of the statistics period (the chart page's date)"), true},
         {QStringLiteral("settings"), QStringLiteral("FILE"),
          QStringLiteral("settings file with the options (design defaults without it)")},
         {QStringLiteral("tips"), QStringLiteral("FILE"),
          QStringLiteral("tip file: line k is row k, n1,n2,n3,n4,n5,kk,extra"), true}},
        conditionsCommand,
    };
}

Command generateCommandInfo() {
    // settings, tips and locks carry no final true. The first two are read only when isSet says
    // so, and an empty locks text locks no row.
    return {
        QStringLiteral("generate"),
        QStringLiteral(
            "Compute the unlocked rows of a sheet, as \"Tipps berechnen\" does, and print the sheet"),
        {{QStringLiteral("db"), QStringLiteral("FILE"), QStringLiteral("draw database to read"), true},
         {QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"),
          QStringLiteral("evaluation date (the database page's date)"), true},
         {QStringLiteral("from"), QStringLiteral("YYYY-MM-DD"),
          QStringLiteral("start of the statistics period (the chart page's date)"), true},
         {QStringLiteral("seed"), QStringLiteral("N"),
          QStringLiteral("seed of the random generator, 0..4294967295"), true},
         {QStringLiteral("settings"), QStringLiteral("FILE"),
          QStringLiteral("settings file with the options (design defaults without it)")},
         {QStringLiteral("tips"), QStringLiteral("FILE"),
          QStringLiteral("the sheet to start from (a tip file)")},
         {QStringLiteral("locks"), QStringLiteral("LIST"),
          QStringLiteral("locked rows, kept as they are: row numbers 1..12 separated by commas")}},
        generateCommand,
    };
}

} // namespace kk::cli
