#include "Commands.h"

#include "AnalysisCommands.h"
#include "CartCommand.h"
#include "EditCommands.h"
#include "GenerateCommands.h"
#include "LanguageCommand.h"
#include "LedgerCommand.h"
#include "OddsCommand.h"
#include "PrizesCommand.h"
#include "ScriptCommand.h"
#include "SearchCommand.h"
#include "StatsCommand.h"
#include "TicketsCommand.h"
#include "TipsFile.h"
#include "UpdateCommand.h"
#include "WheelCommand.h"
#include "app/Folders.h"
#include "app/Settings.h"
#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "base/PrintableText.h"
#include "base/Version.h"
#include "check/HitCheck.h"
#include "draws/DrawCsv.h"
#include "draws/DrawFile.h"
#include "draws/DrawNavigation.h"
#include "draws/SyntheticHistory.h"
#include "lang/LanguageFiles.h"
#include "lang/TextFile.h"
#include "print/PrintDocument.h"
#include "tips/PrintList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <variant>

namespace kk::cli {

namespace {

const QString kProgram = QStringLiteral("kronkugel-cli");

// ---- shared pieces -------------------------------------------------------------------------

OptionInfo dbOption() {
    return {QStringLiteral("db"), QStringLiteral("FILE"), QStringLiteral("draw database to read"), true};
}

OptionInfo dateOption(const QString& help) {
    return {QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"), help, true};
}

// Every date printed comes from a draw a scan accepted or from the navigation, so it is a
// calendar date; "invalid" only guards against a mistake.
QString isoDate(double datum) {
    const QDate date = dateFromDayNumber(datum);
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("invalid");
}

QJsonValue jsonDate(double datum) {
    const QDate date = dateFromDayNumber(datum);
    return date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QJsonArray jsonNumbers(const std::array<int, 8>& numbers) {
    QJsonArray array;
    for (int n : numbers) {
        array.append(n);
    }
    return array;
}

QString textNumbers(const std::array<int, 8>& numbers, int width) {
    QStringList parts;
    for (int n : numbers) {
        parts.append(QStringLiteral("%1").arg(n, width));
    }
    return parts.join(QLatin1Char(' '));
}

// The window shows the draw of a date by go to date; the command line does the same, but it never
// creates the database the window would create for a missing file.
ShownDraw showDate(const CommandContext& context, int* skipped) {
    const QString path = context.options.value(QStringLiteral("db"));
    const QDate date = parseDate(QStringLiteral("date"), context.options.value(QStringLiteral("date")));
    const NavigationContext navigation{path, QLocale::c(), defaultMessageTable()[msg::Quersumme]};
    ShownDraw shown;
    const NavigationResult result = goToDate(shown, dayNumberFromDate(date), navigation);
    if (result.outcome == NavigationOutcome::FileMissing) {
        dataError(QStringLiteral("the draw database \"%1\" does not exist").arg(path));
    }
    warnAboutDamagedRecords(context, result.skippedRecords);
    if (!result.recordShown) {
        if (QFileInfo(path).size() == 0) {
            dataError(QStringLiteral("the draw database \"%1\" holds no draws").arg(path));
        }
        dataError(QStringLiteral("the draw database \"%1\" holds no draw that can be shown for %2")
                      .arg(path, date.toString(Qt::ISODate)));
    }
    *skipped = result.skippedRecords;
    return shown;
}

QJsonObject jsonShown(const ShownDraw& shown, int skipped) {
    return QJsonObject{
        {QStringLiteral("date"), jsonDate(shown.Datum1)},
        {QStringLiteral("numbers"), jsonNumbers(shown.Zahl)},
        {QStringLiteral("position"), shown.Position},
        {QStringLiteral("drawLine"), shown.drawLine},
        {QStringLiteral("sumLine"), shown.sumLine},
        {QStringLiteral("skippedRecords"), skipped},
    };
}

// ---- draws ---------------------------------------------------------------------------------

void drawsCommand(const CommandContext& context) {
    const bool csv = context.options.isSet(QStringLiteral("csv"));
    if (csv && context.json) {
        usageError(QStringLiteral("choose one of '--csv' and '--json'"));
    }
    const DrawList list = readAllDraws(context.options.value(QStringLiteral("db")));
    warnAboutDamagedRecords(context, list.skippedRecords);
    const std::vector<TZiehung>& records = list.draws;

    if (context.json) {
        QJsonArray array;
        for (const TZiehung& record : records) {
            array.append(QJsonObject{{QStringLiteral("date"), jsonDate(record.Datum)},
                                     {QStringLiteral("numbers"), jsonNumbers(drawNumbers(record))}});
        }
        printJson(context, array);
        return;
    }
    if (csv) {
        // The one CSV format of the program: what export writes and import reads.
        context.out << QString::fromLatin1(drawCsv(records));
        return;
    }
    for (const TZiehung& record : records) {
        context.out << isoDate(record.Datum) << ' ' << textNumbers(drawNumbers(record), 3) << '\n';
    }
}

// ---- show ----------------------------------------------------------------------------------

void showCommand(const CommandContext& context) {
    int skipped = 0;
    const ShownDraw shown = showDate(context, &skipped);
    if (context.json) {
        printJson(context, jsonShown(shown, skipped));
        return;
    }
    context.out << "date:     " << isoDate(shown.Datum1) << '\n'
                << "numbers:  " << textNumbers(shown.Zahl, 0) << '\n'
                << "position: " << shown.Position << '\n'
                << "line:     " << shown.drawLine << '\n'
                << "sum:      " << shown.sumLine << '\n';
}

// ---- check ---------------------------------------------------------------------------------

QString colourName(BoxColour colour) {
    switch (colour) {
    case BoxColour::Lime:
        return QStringLiteral("lime");
    case BoxColour::Red:
        return QStringLiteral("red");
    case BoxColour::Repeated:
        return QStringLiteral("repeated");
    case BoxColour::Window:
        break;
    }
    return QStringLiteral("window");
}

QJsonObject jsonRow(int index, const SheetRow& row) {
    QJsonArray boxes;
    QJsonArray colours;
    for (int box = 0; box < kBoxesPerRow; ++box) {
        boxes.append(row.boxes[box]);
        colours.append(colourName(row.colours[box]));
    }
    return QJsonObject{
        {QStringLiteral("row"), index + 1},
        {QStringLiteral("boxes"), boxes},
        {QStringLiteral("colours"), colours},
        {QStringLiteral("hitLabel"), row.hitLabel},
        {QStringLiteral("hitColour"),
         row.hitColour == LabelColour::Red ? QStringLiteral("red") : QStringLiteral("black")},
        {QStringLiteral("sumLabel"), row.sumLabel},
    };
}

// One line per row; a coloured box (a hit) carries a '*', a repeat of an earlier box's number a
// '!', an empty box shows as '-'.
QString textRow(int index, const SheetRow& row) {
    auto box = [&](int i) {
        QString text = row.boxes[i].isEmpty() ? QStringLiteral("-") : row.boxes[i];
        if (row.colours[i] == BoxColour::Repeated) {
            text += QLatin1Char('!');
        } else if (row.colours[i] != BoxColour::Window) {
            text += QLatin1Char('*');
        }
        return QStringLiteral("%1").arg(text, 3);
    };
    QStringList mains;
    for (int i = 0; i < kBonusBox; ++i) {
        mains.append(box(i));
    }
    return QStringLiteral("row %1: %2 | %3 | %4 | hits: %5 | sum: %6")
        .arg(index + 1, 2)
        .arg(mains.join(QLatin1Char(' ')), box(kBonusBox), box(kExtraBox),
             row.hitLabel.isEmpty() ? QStringLiteral("-") : row.hitLabel,
             row.sumLabel.isEmpty() ? QStringLiteral("-") : row.sumLabel);
}

void checkCommand(const CommandContext& context) {
    // The tips are read first: a broken tips file is the user's argument, reported before the database.
    Sheet sheet = readTipsFile(context.options.value(QStringLiteral("tips")));
    int skipped = 0;
    const ShownDraw shown = showDate(context, &skipped);
    const SheetCheckResult result = Komplettcheck(sheet, shown.Zahl, true);

    if (context.json) {
        QJsonArray rows;
        for (int i = 0; i < kSheetRows; ++i) {
            rows.append(jsonRow(i, sheet[i]));
        }
        QJsonArray statistik;
        for (const auto& counts : result.statistik) {
            statistik.append(QJsonArray{counts[0], counts[1], counts[2]});
        }
        printJson(context, QJsonObject{
                               {QStringLiteral("draw"), jsonShown(shown, skipped)},
                               {QStringLiteral("rows"), rows},
                               {QStringLiteral("best"), result.best},
                               {QStringLiteral("statistik"), statistik},
                               {QStringLiteral("goodRows"), result.goodRows},
                           });
        return;
    }
    context.out << "draw:   " << shown.drawLine << '\n';
    for (int i = 0; i < kSheetRows; ++i) {
        context.out << textRow(i, sheet[i]) << '\n';
    }
    context.out << "best:   " << result.best << '\n'
                << "Statistik (main hits: no bonus hit, one bonus flag, both):\n";
    for (std::size_t hits = 0; hits < result.statistik.size(); ++hits) {
        const auto& counts = result.statistik[hits];
        context.out << QStringLiteral("  %1: %2 %3 %4\n")
                           .arg(hits)
                           .arg(counts[0], 2)
                           .arg(counts[1], 2)
                           .arg(counts[2], 2);
    }
}

// ---- print ---------------------------------------------------------------------------------

// The printable list "Tipp.txt" of a sheet, for the draw shown at --date (whose date the date
// picker then shows); with --pdf the page the window's print preview shows, as a PDF file.
void printCommand(const CommandContext& context) {
    const Sheet sheet = readTipsFile(context.options.value(QStringLiteral("tips")));
    int skipped = 0;
    const ShownDraw shown = showDate(context, &skipped);
    const QDate drawDate = dateFromDayNumber(shown.Datum1);
    const std::variant<TipList, IncompleteRow, RepeatedNumber> list =
        tipList(sheet, drawDate, drawDate, defaultMessageTable());
    if (const auto* incomplete = std::get_if<IncompleteRow>(&list)) {
        usageError(incompleteRowText(*incomplete));
    }
    if (const auto* repeated = std::get_if<RepeatedNumber>(&list)) {
        throw std::runtime_error(repeatedNumberText(*repeated).toStdString());
    }
    const TipList& tips = std::get<TipList>(list);
    if (context.options.isSet(QStringLiteral("pdf"))) {
        const QString pdf = context.options.value(QStringLiteral("pdf"));
        const std::unique_ptr<QTextDocument> document = tipListDocument(tips, defaultMessageTable());
        // FileError: the file cannot be written (status 1), like every other output.
        writeDocumentPdf(pdf, *document, document->metaInformation(QTextDocument::DocumentTitle));
        if (context.json) {
            printJson(context, QJsonObject{{QStringLiteral("pdf"), pdf},
                                           {QStringLiteral("rows"), static_cast<qint64>(tips.rows.size())}});
            return;
        }
        context.out << "wrote " << tips.rows.size() << " rows to " << pdf << '\n';
        return;
    }
    const QString text = QString::fromLocal8Bit(printListText(tips));
    if (context.json) {
        printJson(context, QJsonObject{{QStringLiteral("text"), text}});
        return;
    }
    context.out << printableText(text);
}

// ---- simulate ------------------------------------------------------------------------------

void simulateCommand(const CommandContext& context) {
    const std::uint32_t seed =
        parseSeed(QStringLiteral("seed"), context.options.value(QStringLiteral("seed")));
    const QDate until = parseDate(QStringLiteral("until"), context.options.value(QStringLiteral("until")));
    const QString path = context.options.value(QStringLiteral("out"));
    const std::vector<TZiehung> records = syntheticHistory(seed, until);
    writeAllDraws(path, records);

    if (context.json) {
        printJson(
            context,
            QJsonObject{
                {QStringLiteral("file"), path},
                {QStringLiteral("seed"), static_cast<qint64>(seed)},
                {QStringLiteral("draws"), static_cast<qint64>(records.size())},
                {QStringLiteral("first"), records.empty() ? QJsonValue() : jsonDate(records.front().Datum)},
                {QStringLiteral("last"), records.empty() ? QJsonValue() : jsonDate(records.back().Datum)},
            });
        return;
    }
    context.out << "wrote " << records.size() << " draws to " << printableText(path);
    if (!records.empty()) {
        context.out << " (" << isoDate(records.front().Datum) << " .. " << isoDate(records.back().Datum)
                    << ')';
    }
    context.out << '\n';
}

// ---- import / export ----------------------------------------------------------------------

void importCommand(const CommandContext& context) {
    const ImportSummary summary =
        importDrawCsv(context.options.value(QStringLiteral("db")),
                      context.options.value(QStringLiteral("csv")), QDate::currentDate());
    if (context.json) {
        QJsonArray rejected;
        for (const CsvRejection& rejection : summary.rejected) {
            rejected.append(QJsonObject{{QStringLiteral("line"), rejection.line},
                                        {QStringLiteral("reason"), rejection.reason}});
        }
        QJsonArray keptDays;
        for (const QDate& day : summary.keptDays) {
            keptDays.append(day.toString(Qt::ISODate));
        }
        printJson(context, QJsonObject{
                               {QStringLiteral("imported"), summary.imported},
                               {QStringLiteral("replaced"), summary.replaced},
                               {QStringLiteral("unchanged"), summary.unchanged},
                               {QStringLiteral("refused"), summary.refused()},
                               {QStringLiteral("rejected"), rejected},
                               {QStringLiteral("damagedRecords"), summary.damagedRecords},
                               {QStringLiteral("keptDays"), keptDays},
                           });
        return;
    }
    context.out << printableText(importSummaryText(summary)) << '\n';
}

void exportCommand(const CommandContext& context) {
    const QString out = context.options.value(QStringLiteral("out"));
    if (context.json && out.isEmpty()) {
        usageError(QStringLiteral("'--json' needs '--out': without it the CSV itself is printed"));
    }
    const QString db = context.options.value(QStringLiteral("db"));
    // Written over the database, the CSV would replace every draw it holds.
    if (!out.isEmpty() && isSameFile(out, db)) {
        dataError(QStringLiteral("'%1' is the draw database itself; write the CSV to another file").arg(out));
    }
    const DrawList list = readAllDraws(db);
    warnAboutDamagedRecords(context, list.skippedRecords);
    if (out.isEmpty()) {
        context.out << QString::fromLatin1(drawCsv(list.draws));
        return;
    }
    writeDrawCsv(out, list.draws);
    if (context.json) {
        printJson(context, QJsonObject{{QStringLiteral("draws"), static_cast<qint64>(list.draws.size())},
                                       {QStringLiteral("file"), out}});
        return;
    }
    context.out << "wrote " << list.draws.size() << " draws to " << out << '\n';
}

// ---- usage ---------------------------------------------------------------------------------

const OptionInfo kJsonOption{QStringLiteral("json"), {}, QStringLiteral("print JSON instead of plain text")};
const OptionInfo kHelpOption{QStringLiteral("help"), {}, QStringLiteral("show this help")};

std::vector<OptionInfo> allOptions(const Command& command) {
    std::vector<OptionInfo> options = command.options;
    options.push_back(kJsonOption);
    options.push_back(kHelpOption);
    return options;
}

QString optionText(const OptionInfo& option) {
    return option.valueName.isEmpty() ? QStringLiteral("--%1").arg(option.name)
                                      : QStringLiteral("--%1 %2").arg(option.name, option.valueName);
}

void printUsage(QTextStream& out) {
    out << "Usage: " << kProgram << " <command> [options]\n\nCommands:\n";
    for (const Command& command : commands()) {
        out << QStringLiteral("  %1  %2\n").arg(command.name, -10).arg(command.summary);
    }
    out << "\nRun '" << kProgram << " <command> --help' for the options of a command.\n"
        << "Exit status: 0 done, 1 the draw database or an output file cannot be used (also while\n"
        << "another program is writing the database),\n"
        << "2 bad arguments or an unusable tips file.\n"
        << "\nOptions:\n"
        << "  --version   print the program's name and version\n"
        << "  --help      show this help\n";
}

void printCommandUsage(QTextStream& out, const Command& command) {
    const std::vector<OptionInfo> options = allOptions(command);
    out << "Usage: " << kProgram << ' ' << command.name;
    for (const OptionInfo& option : options) {
        const QString text = option.name == command.positional ? option.valueName : optionText(option);
        out << ' ' << (option.required ? text : QStringLiteral("[%1]").arg(text));
    }
    out << "\n\n" << command.summary << ".\n\nOptions:\n";
    for (const OptionInfo& option : options) {
        out << QStringLiteral("  %1  %2\n").arg(optionText(option), -22).arg(option.help);
    }
}

const Command* findCommand(const QString& name) {
    const auto& all = commands();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == name; });
    return it == all.end() ? nullptr : &*it;
}

int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    if (arguments.isEmpty()) {
        usageError(QStringLiteral("no command given; try '%1 --help'").arg(kProgram));
    }
    const QString& name = arguments.first();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printUsage(out);
        return 0;
    }
    if (name == QLatin1String("--version")) {
        out << kProgram << ' ' << kk::kProgramVersion << '\n';
        return 0;
    }
    const Command* command = findCommand(name);
    if (!command) {
        usageError(QStringLiteral("unknown command '%1'; try '%2 --help'").arg(name, kProgram));
    }
    const std::vector<OptionInfo> known = allOptions(*command);
    QStringList rest = arguments.mid(1);
    if (!command->positional.isEmpty() && !rest.isEmpty() && !rest.first().startsWith(QLatin1Char('-'))) {
        rest.first() = QStringLiteral("--%1=%2").arg(command->positional, rest.first());
    }
    const Options options = parseOptions(rest, known);
    if (options.isSet(QStringLiteral("help"))) {
        printCommandUsage(out, *command);
        return 0;
    }
    command->run(CommandContext{options, out, err, options.isSet(QStringLiteral("json"))});
    return 0;
}

} // namespace

void printJson(const CommandContext& context, const QJsonValue& value) {
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    // JSON escapes the C0 controls only. DEL, C1 and the direction controls, which can stand only
    // inside a string, are written as \uHHHH too: the same string to a JSON reader, and nothing
    // a terminal acts on.
    const QString text = QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x7f && u <= 0x9f) || isDirectionControl(u)) {
            shown += QStringLiteral("\\u%1").arg(static_cast<int>(u), 4, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    context.out << shown << QLatin1Char('\n');
}

OptionInfo prizeSettingsOption() {
    return {QStringLiteral("settings"), QStringLiteral("FILE"),
            QStringLiteral("the settings file with the prize table and prices (default: the window's)")};
}

Cents readAmount(const CommandContext& context, const QString& option, Cents maximum) {
    const QString text = context.options.value(option);
    const std::optional<Cents> amount = parseAmount(text);
    if (!amount) {
        usageError(
            QStringLiteral("'--%1' needs an amount like 12.50 (whole units, up to two decimals after a "
                           "point or comma, no thousands signs), not '%2'")
                .arg(option, text));
    }
    if (*amount > maximum) {
        usageError(
            QStringLiteral("'--%1' is at most %2, not '%3'").arg(option, plainAmountText(maximum), text));
    }
    return *amount;
}

PrizeTable prizeTableOption(const CommandContext& context) {
    return context.options.isSet(QStringLiteral("settings"))
               ? Settings(context.options.value(QStringLiteral("settings"))).prizeTable()
               : Settings().prizeTable();
}

// One warning line per command, before anything else is decided or printed.
void warnAboutDamagedRecords(const CommandContext& context, int skipped) {
    if (skipped > 0) {
        context.err << kProgram << ": warning: skipped " << skipped
                    << " damaged record(s): no calendar date, or numbers that are no draw\n";
    }
}

bool needsGuiApplication(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        return false;
    }
    return arguments.first() == QLatin1String("print") ||
           (arguments.first() == QLatin1String("ledger") &&
            std::any_of(arguments.begin(), arguments.end(),
                        [](const QString& argument) { return argument.startsWith(QLatin1String("--pdf")); }));
}

const std::vector<Command>& commands() {
    static const std::vector<Command> table{
        {QStringLiteral("draws"),
         QStringLiteral("List every draw of the database: date and the eight numbers"),
         {dbOption(),
          {QStringLiteral("csv"),
           {},
           QStringLiteral("print the CSV that export writes (date,n1,n2,n3,n4,n5,bonus,multiplier)")}},
         drawsCommand},
        {QStringLiteral("show"),
         QStringLiteral("Show the draw the window shows for a date (the first on or after it)"),
         {dbOption(), dateOption(QStringLiteral("date to go to"))},
         showCommand},
        {QStringLiteral("check"),
         QStringLiteral("Check a sheet of tips against the draw shown for a date"),
         {dbOption(),
          dateOption(QStringLiteral("date to go to")),
          {QStringLiteral("tips"), QStringLiteral("FILE"),
           QStringLiteral("tip file: line k is row k, n1,n2,n3,n4,n5,kk,extra"), true}},
         checkCommand},
        oddsCommandInfo(),
        ticketsCommandInfo(),
        ledgerCommandInfo(),
        prizesCommandInfo(),
        searchCommandInfo(),
        {QStringLiteral("print"),
         QStringLiteral(
             "Print the list \"Tipp ausdrucken\" writes to Tipp.txt, for the draw shown for a date"),
         {{QStringLiteral("tips"), QStringLiteral("FILE"), QStringLiteral("tip file with the rows to print"),
           true},
          dbOption(),
          dateOption(QStringLiteral("date to go to")),
          {QStringLiteral("pdf"), QStringLiteral("FILE"),
           QStringLiteral("write the printed page as a PDF file (replaced) instead of the text")}},
         printCommand},
        {QStringLiteral("simulate"),
         QStringLiteral("Write a made-up draw history (Wednesdays and Saturdays)"),
         {{QStringLiteral("seed"), QStringLiteral("N"), QStringLiteral("seed of the history, 0..4294967295"),
           true},
          {QStringLiteral("until"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("last day of the history"),
           true},
          {QStringLiteral("out"), QStringLiteral("FILE"), QStringLiteral("database to write (replaced)"),
           true}},
         simulateCommand},
        {QStringLiteral("import"),
         QStringLiteral("Merge the draws of a CSV file into the database"),
         {{QStringLiteral("db"), QStringLiteral("FILE"),
           QStringLiteral("draw database (created when missing)"), true},
          {QStringLiteral("csv"), QStringLiteral("FILE"),
           QStringLiteral("lines of date,n1,n2,n3,n4,n5,bonus,multiplier"), true}},
         importCommand},
        {QStringLiteral("export"),
         QStringLiteral("Write every draw of the database as CSV"),
         {dbOption(),
          {QStringLiteral("out"), QStringLiteral("FILE"), QStringLiteral("CSV file to write (replaced)")}},
         exportCommand},
        enterCommandInfo(),
        deleteCommandInfo(),
        updateCommandInfo(),
        statsCommandInfo(),
        randomCommandInfo(),
        conditionsCommandInfo(),
        generateCommandInfo(),
        backtestCommandInfo(),
        repeatsCommandInfo(),
        scriptCommandInfo(),
        cartCommandInfo(),
        languageCheckCommandInfo(),
        wheelCommandInfo(),
    };
    return table;
}

static void useEnglishMessages() {
    // The command line speaks English: the core's texts come from the English message file that
    // ships beside the program. Without it they stay in the design language. The file is read
    // once; the table is set on every run, as a caller in the same process (a test, the window)
    // may have switched it since.
    static const QStringList english = [] {
        QStringList lines;
        const QString programDir = QCoreApplication::applicationDirPath();
        if (programDir.isEmpty() ||
            !kk::readTextLines(kk::resourceFolder(programDir) + QStringLiteral("land/Kron_en.txt.meld"),
                               lines)) {
            return QStringList();
        }
        return lines;
    }();
    if (english.isEmpty()) {
        return;
    }
    kk::setCurrentMessageTable(english);
    // Numbers inside those texts are written the English way too ("7,500", "0.5").
    if (const auto language = kk::languageByCode(QStringLiteral("en"))) {
        kk::setTextLocale(QLocale(QString::fromLatin1(language->locale)));
    }
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    useEnglishMessages();
    int status = 0;
    try {
        status = runCommand(arguments, out, err);
    } catch (const UsageError& error) {
        err << kProgram << ": " << printableText(QString::fromUtf8(error.what())) << '\n';
        status = 2;
    } catch (const std::runtime_error& error) {
        // DataError and the core's DrawFileError: the data, not the call, is wrong.
        err << kProgram << ": " << printableText(QString::fromUtf8(error.what())) << '\n';
        status = 1;
    }
    out.flush();
    err.flush();
    return status;
}

} // namespace kk::cli
