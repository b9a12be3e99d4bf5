#include "GenerateCommands.h"

#include "TipsFile.h"
#include "app/Settings.h"
#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DrawFile.h"
#include "draws/DrawNavigation.h"
#include "generate/Random.h"
#include "generate/RowConditions.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace kk::cli {

namespace {

void printJson(const CommandContext& context, const QJsonObject& object) {
    context.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
}

// A whole number within [lowest, highest]; UsageError naming the option otherwise.
int parseBounded(const CommandContext& context, const QString& option, int lowest, int highest) {
    const QString text = context.options.value(option);
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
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
    const std::uint32_t seed =
        parseSeed(QStringLiteral("seed"), context.options.value(QStringLiteral("seed")));
    const int range = parseBounded(context, QStringLiteral("range"), 1, std::numeric_limits<int>::max());
    const int count = parseBounded(context, QStringLiteral("count"), 0, kMostValues);
    RandomGenerator random(seed);
    if (context.json) {
        QJsonArray values;
        for (int i = 0; i < count; ++i) {
            values.append(random.next(range));
        }
        printJson(context, QJsonObject{{QStringLiteral("values"), values},
                                       {QStringLiteral("seedAfter"), static_cast<qint64>(random.seed())}});
        return;
    }
    for (int i = 0; i < count; ++i) {
        context.out << random.next(range) << '\n';
    }
}

// ---- conditions ----------------------------------------------------------------------------

// The candidate of a tips row: the five main numbers sorted, the bonus ball (an empty box is 0,
// as the calculation reads a row) and the extra cell. No value for a row without any number.
std::optional<Candidate> rowCandidate(const SheetRow& row, int index) {
    const bool empty =
        std::all_of(row.boxes.begin(), row.boxes.end(), [](const QString& t) { return t.isEmpty(); });
    if (empty) {
        return std::nullopt;
    }
    Candidate candidate;
    for (std::size_t box = 0; box < candidate.main.size(); ++box) {
        const std::optional<int> value = strToInt(row.boxes[box]);
        if (!value) {
            usageError(QStringLiteral("row %1 of the tips file needs five main numbers from 1 to 69")
                           .arg(index + 1));
        }
        candidate.main[box] = *value;
    }
    std::sort(candidate.main.begin(), candidate.main.end());
    candidate.bonus = strToInt(row.boxes[kBonusBox]).value_or(0);
    candidate.extra = strToInt(row.boxes[kExtraBox]).value_or(0);
    return candidate;
}

CalcOptions readOptions(const CommandContext& context) {
    if (!context.options.isSet(QStringLiteral("settings"))) {
        return CalcOptions{};
    }
    const QString path = context.options.value(QStringLiteral("settings"));
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        usageError(QStringLiteral("cannot read the settings file \"%1\"").arg(path));
    }
    return Settings(path).calcOptions();
}

void warnAboutDamagedRecords(const CommandContext& context, int skipped) {
    if (skipped > 0) {
        context.err << "kronkugel-cli: warning: skipped " << skipped
                    << " damaged record(s) whose date is no calendar date\n";
    }
}

// The calculation's preparation: go to the evaluation date for the last draw, then two steps
// back for the draws before it. The period ends with the last draw's date.
RecentDraws recentDraws(const CommandContext& context, const QString& path, double evaluation, double start,
                        double* end) {
    const NavigationContext navigation{path, QLocale::c(), defaultMessageTable()[msg::Quersumme]};
    ShownDraw shown;
    const NavigationResult result = goToDate(shown, evaluation, navigation);
    if (result.outcome == NavigationOutcome::FileMissing) {
        dataError(QStringLiteral("the draw database \"%1\" does not exist").arg(path));
    }
    warnAboutDamagedRecords(context, result.skippedRecords);
    if (!result.recordShown) {
        dataError(QStringLiteral("the draw database \"%1\" holds no draws").arg(path));
    }
    RecentDraws recent;
    recent.last = shown.Zahl;
    *end = shown.Datum1;
    stepDraw(shown, -1, start, navigation);
    recent.secondLast = shown.Zahl;
    stepDraw(shown, -1, start, navigation);
    recent.thirdLast = shown.Zahl;
    return recent;
}

void conditionsCommand(const CommandContext& context) {
    const Options& options = context.options;
    // The arguments the user gave are checked before the database is read.
    const Sheet sheet = readTipsFile(options.value(QStringLiteral("tips")));
    const QDate date = parseDate(QStringLiteral("date"), options.value(QStringLiteral("date")));
    const QDate from = parseDate(QStringLiteral("from"), options.value(QStringLiteral("from")));
    const CalcOptions calcOptions = readOptions(context);
    std::vector<std::pair<int, Candidate>> rows;
    for (int i = 0; i < kSheetRows; ++i) {
        if (const std::optional<Candidate> candidate = rowCandidate(sheet[static_cast<std::size_t>(i)], i)) {
            rows.emplace_back(i, *candidate);
        }
    }

    const QString path = options.value(QStringLiteral("db"));
    StatsPeriod period{dayNumberFromDate(from), 0};
    const RecentDraws recent = recentDraws(context, path, dayNumberFromDate(date), period.start, &period.end);
    const DrawList list = readAllDraws(path);
    ConditionContext conditions(list.draws, period, recent, calcOptions);

    QJsonArray json;
    for (const auto& [index, candidate] : rows) {
        const std::optional<RowCondition> failed = conditions.firstFailed(candidate, calcOptions);
        if (context.json) {
            QJsonArray numbers;
            for (const int n : candidate.main) {
                numbers.append(n);
            }
            json.append(QJsonObject{
                {QStringLiteral("row"), numbers},
                {QStringLiteral("bonus"), candidate.bonus},
                {QStringLiteral("passes"), !failed.has_value()},
                {QStringLiteral("failed"), failed ? QJsonValue(QString::fromLatin1(conditionName(*failed)))
                                                  : QJsonValue(QJsonValue::Null)},
            });
            continue;
        }
        QStringList numbers;
        for (const int n : candidate.main) {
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

} // namespace

Command randomCommandInfo() {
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
          QStringLiteral("up to 12 lines of 7 fields: n1,n2,n3,n4,n5,kk,extra"), true}},
        conditionsCommand,
    };
}

} // namespace kk::cli
