/*
 * Builds a system of rows from the command line. parseRequest turns the options into a
 * WheelRequest and refuses malformed ones, and searchWheel finds the rows. The rows are then
 * checked once more for cover before any file is written. The cost per draw comes from the prize
 * table. The result goes out either as one JSON object or as one text line per row plus a summary
 * and the list of written files. wheelCommandInfo binds the option list to wheelCommand.
 */
#include "WheelCommand.h"

#include "base/FileAccess.h"
#include "wheel/Wheel.h"
#include "wheel/WheelFiles.h"
#include "wheel/WheelInput.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace kk::cli {

namespace {

// The same reading as the window's: whole numbers separated by commas (blanks and semicolons too).
std::vector<int> parseNumberList(const QString& option, const QString& text) {
    // numbersFromText gathers the pieces it cannot read in bad. Any such piece rejects the whole
    // option, so "3,x,7" is a usage error that names the option and repeats the text.
    const NumberText parsed = numbersFromText(text);
    if (!parsed.bad.isEmpty()) {
        usageError(QStringLiteral("'--%1' needs whole numbers separated by commas, not '%2'").arg(option, text));
    }
    return parsed.numbers;
}

WheelRequest parseRequest(const Options& options) {
    WheelRequest request;
    request.numbers = parseNumberList(QStringLiteral("numbers"), options.value(QStringLiteral("numbers")));
    if (options.isSet(QStringLiteral("bonus"))) {
        request.bonus = parseNumberList(QStringLiteral("bonus"), options.value(QStringLiteral("bonus")));
    }

    // Each side is a single digit, with blanks allowed around them: " 3 / 4 " gives T 3 and M 4,
    // while "10/5" or "3-4" fail the match. Whether T and M suit each other is left to
    // wheelRequestError below.
    static const QRegularExpression guarantee(QStringLiteral("^\\s*(\\d)\\s*/\\s*(\\d)\\s*$"));
    const QRegularExpressionMatch match = guarantee.match(options.value(QStringLiteral("guarantee")));
    if (!match.hasMatch()) {
        usageError(QStringLiteral("'--guarantee' needs T/M, the hits promised if M of the drawn numbers are "
                                  "chosen, such as 3/4, not '%1'")
                       .arg(options.value(QStringLiteral("guarantee"))));
    }
    // Both captures are single digits by the pattern, so toInt cannot fail here.
    request.t = match.captured(1).toInt();
    request.m = match.captured(2).toInt();

    if (options.isSet(QStringLiteral("seed"))) {
        request.seed = parseSeed(QStringLiteral("seed"), options.value(QStringLiteral("seed")));
    }
    if (options.isSet(QStringLiteral("seconds"))) {
        bool ok = false;
        // The C locale reads a dot as the decimal point whatever the user's locale, so "0.5"
        // works, and trimming lets blanks around the number pass.
        request.seconds = QLocale::c().toDouble(options.value(QStringLiteral("seconds")).trimmed(), &ok);
        if (!ok) {
            usageError(QStringLiteral("'--seconds' needs a number of seconds, not '%1'")
                           .arg(options.value(QStringLiteral("seconds"))));
        }
    }
    // wheelRequestError judges the whole request once every option is read; any text it returns
    // ends the command as a usage error.
    if (const QString error = wheelRequestError(request); !error.isEmpty()) {
        usageError(error);
    }
    return request;
}

QJsonArray jsonIntegers(const std::vector<int>& numbers) {
    QJsonArray array;
    for (int n : numbers) {
        array.append(n);
    }
    return array;
}

QString rowText(const WheelRow& row) {
    QStringList parts;
    for (int n : row.main) {
        // Each number is right-aligned to width 2, so 7 prints as " 7" and rows line up, for
        // example " 3 14 22 40 61".
        parts << QStringLiteral("%1").arg(n, 2);
    }
    QString text = parts.join(QLatin1Char(' '));
    // A bonus of 0 means the row has none, so nothing is appended.
    if (row.bonus != 0) {
        text += QStringLiteral("  bonus %1").arg(row.bonus, 2);
    }
    return text;
}

void wheelCommand(const CommandContext& context) {
    const Options& options = context.options;
    const WheelRequest request = parseRequest(options);
    const PrizeTable prizes = prizeTableOption(context);
    const WheelResult result = searchWheel(request);
    // No rows means the search ended before it had any system at all.
    if (result.rows.empty()) {
        dataError(QStringLiteral("the search was stopped before it had a system"));
    }
    // The search keeps checked systems only; the command checks once more what it hands out.
    if (firstUncoveredSet(request.numbers, request.t, request.m, result.rows)) {
        dataError(QStringLiteral("the system misses a set of numbers; nothing was written"));
    }

    QStringList files;
    if (options.isSet(QStringLiteral("out-dir"))) {
        // Without --out-dir, files stays empty, and both outputs below then list nothing.
        try {
            files = writeWheelFiles(options.value(QStringLiteral("out-dir")), QStringLiteral("system"), request,
                                    result);
        } catch (const FileError& error) {
            dataError(QString::fromUtf8(error.what()));
        }
    }

    // This sorted copy is only for the output; the request keeps the order it was given in.
    std::vector<int> numbers = request.numbers;
    std::sort(numbers.begin(), numbers.end());
    const QString guarantee = QStringLiteral("%1/%2").arg(request.t).arg(request.m);
    // What the system costs per draw, as the systems dialog shows it.
    const int size = static_cast<int>(result.rows.size());
    // Both costs are for one draw (last argument 1). The second passes the row count as the third
    // argument as well, which gives the price with the multiplier.
    const Cents cost = stakeFor(prizes, size, 0, 1);
    const Cents costWithMultiplier = stakeFor(prizes, size, size, 1);
    if (context.json) {
        QJsonArray rows;
        for (const WheelRow& row : result.rows) {
            // A JSON row is the main numbers followed by the bonus, or by null when there is none,
            // for example [3,14,22,40,61,null].
            QJsonArray line = jsonIntegers({row.main.begin(), row.main.end()});
            line.append(row.bonus != 0 ? QJsonValue(row.bonus) : QJsonValue(QJsonValue::Null));
            rows.append(line);
        }
        QJsonObject object{
            {QStringLiteral("rows"), rows},
            {QStringLiteral("size"), static_cast<qint64>(result.rows.size())},
            {QStringLiteral("lower_bound"), result.bound.rows},
            {QStringLiteral("lower_bound_kind"), wheelBoundName(result.bound.kind)},
            {QStringLiteral("verified"), true},
            {QStringLiteral("seconds"), result.seconds},
            {QStringLiteral("seed"), static_cast<qint64>(request.seed)},
            {QStringLiteral("complete"), result.complete},
            {QStringLiteral("numbers"), jsonIntegers(numbers)},
            {QStringLiteral("guarantee"), guarantee},
            {QStringLiteral("cost_cents"), static_cast<qint64>(cost)},
            {QStringLiteral("cost_with_multiplier_cents"), static_cast<qint64>(costWithMultiplier)},
            {QStringLiteral("row_price_cents"), static_cast<qint64>(prizes.rowPrice)},
            {QStringLiteral("currency"), prizes.currency},
        };
        // The "files" key appears only when --out-dir was given, even if the list came back empty.
        if (options.isSet(QStringLiteral("out-dir"))) {
            object.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
        }
        printJson(context, object);
        // Returning here keeps the text lines out of the JSON output.
        return;
    }
    for (const WheelRow& row : result.rows) {
        context.out << rowText(row) << '\n';
    }
    // The cost line reads as row count times row price, for example 12 rows at the row price give
    // cost, followed by the multiplier price in the same currency.
    context.out << result.rows.size() << " rows, lower bound " << result.bound.rows << " ("
                << wheelBoundText(result.bound.kind) << "), verified\n"
                << "cost per draw: " << size << " x " << plainAmountText(prizes.rowPrice) << " = "
                << plainAmountText(cost) << ' ' << prizes.currency << " (with the multiplier "
                << plainAmountText(costWithMultiplier) << ' ' << prizes.currency << ")\n";
    for (const QString& file : files) {
        context.out << "wrote " << file << '\n';
    }
}

} // namespace

Command wheelCommandInfo() {
    return {
        QStringLiteral("wheel"),
        QStringLiteral("Build a system: rows of five from the chosen numbers such that if M of the drawn "
                       "numbers are among them, some row has T"),
        {{QStringLiteral("numbers"), QStringLiteral("N,N,..."),
          QStringLiteral("the chosen numbers, 6 to 30 of 1..69"), true},
         {QStringLiteral("guarantee"), QStringLiteral("T/M"),
          QStringLiteral("T hits if M of the drawn numbers are chosen, 1 <= T <= M <= 5"), true},
         {QStringLiteral("bonus"), QStringLiteral("N,N,..."),
          QStringLiteral("bonus balls (1..26) the rows take in turn (none without it)")},
         {QStringLiteral("seed"), QStringLiteral("N"), QStringLiteral("seed of the search, 0..4294967295 (1)")},
         {QStringLiteral("seconds"), QStringLiteral("S"),
          QStringLiteral("time the search may take, 0.1..3600 (10)")},
         {QStringLiteral("out-dir"), QStringLiteral("DIR"),
          QStringLiteral("also write system-01.vlt, ... (twelve rows each) and system.txt there")},
         prizeSettingsOption()},
        wheelCommand,
    };
}

} // namespace kk::cli
