/*
 * Reads the prize table and prices from the settings file named by --settings, or from the default
 * settings. If any changing option is given, it applies them, writes the table back, and then
 * prints it. changedTable checks every option before setPrizeTable is called, so a usage error
 * leaves the stored settings untouched. The output lines up index i of hitClasses() with index i
 * of table.prizes, and the class at kJackpotClass is flagged as the jackpot.
 */
#include "PrizesCommand.h"

#include "app/Settings.h"
#include "base/PrintableText.h"
#include "odds/SheetOdds.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace kk::cli {

namespace {

/// The class a user names: "5+KK", "5 + kk", "4", "0".
std::optional<int> classOption(const QString& text) {
    // The pattern matches the whole text: one digit 0..5, then an optional "+ KK" with any spaces,
    // in any letter case. For "5 + kk", capture 1 is "5" and capture 2 is present, so the result
    // is hitClassIndex(5, true). For "6" or "5KK" there is no match and the result is nullopt.
    static const QRegularExpression name(QStringLiteral("^\\s*([0-5])\\s*(\\+\\s*KK)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = name.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return hitClassIndex(match.captured(1).toInt(), match.hasCaptured(2));
}

/// The table the options make of `table`: --default first, then each value given.
PrizeTable changedTable(const CommandContext& context, PrizeTable table) {
    const Options& options = context.options;
    // Comparing the two flags with != is true when exactly one of them is set. A prize without its
    // class, or a class without its prize, is rejected.
    if (options.isSet(QStringLiteral("class")) != options.isSet(QStringLiteral("amount"))) {
        usageError(QStringLiteral("'--class' and '--amount' go together: the class and its prize"));
    }
    // --default replaces the whole stored table before the other options run. For example,
    // "--default --row-price 2.00" gives the default table with only the row price changed.
    if (options.isSet(QStringLiteral("default"))) {
        table = defaultPrizeTable();
    }
    if (options.isSet(QStringLiteral("class"))) {
        const std::optional<int> index = classOption(options.value(QStringLiteral("class")));
        // The dereference below relies on usageError not returning.
        if (!index) {
            usageError(QStringLiteral("'--class' needs a class of hits from 5+KK, 5, 4+KK ... to 0, not '%1'")
                           .arg(options.value(QStringLiteral("class"))));
        }
        // The matched class becomes a position in prizes. The amount is parsed by readAmount with
        // kMaxPrize as its upper limit.
        table.prizes[static_cast<std::size_t>(*index)] =
            readAmount(context, QStringLiteral("amount"), kMaxPrize);
    }
    if (options.isSet(QStringLiteral("row-price"))) {
        table.rowPrice = readAmount(context, QStringLiteral("row-price"), kMaxPrice);
        // Without a price the share of it that comes back means nothing.
        if (table.rowPrice == 0) {
            usageError(QStringLiteral("'--row-price' must be more than 0"));
        }
    }
    // Unlike the row price, a multiplier price of 0 is accepted.
    if (options.isSet(QStringLiteral("multiplier-price"))) {
        table.multiplierPrice = readAmount(context, QStringLiteral("multiplier-price"), kMaxPrice);
    }
    if (options.isSet(QStringLiteral("currency"))) {
        const QString currency = options.value(QStringLiteral("currency")).trimmed();
        // The length is counted after trimming, so "  EUR  " counts as three characters.
        if (currency.isEmpty() || currency.size() > kMaxCurrencyLength) {
            usageError(QStringLiteral("'--currency' needs a symbol of 1 to %1 characters, not '%2'")
                           .arg(kMaxCurrencyLength)
                           .arg(options.value(QStringLiteral("currency"))));
        }
        table.currency = currency;
    }
    return table;
}

// Only these six options count as changes; --settings alone just shows the table. --amount without
// --class still counts, so changedTable gets the chance to report the missing pair.
bool changesSomething(const Options& options) {
    for (const char* name : {"default", "class", "amount", "row-price", "multiplier-price", "currency"}) {
        if (options.isSet(QLatin1String(name))) {
            return true;
        }
    }
    return false;
}

void prizesCommand(const CommandContext& context) {
    Settings settings = context.options.isSet(QStringLiteral("settings"))
                            ? Settings(context.options.value(QStringLiteral("settings")))
                            : Settings();
    PrizeTable table = settings.prizeTable();
    if (changesSomething(context.options)) {
        // Every value is checked before anything is written.
        table = changedTable(context, table);
        // A failed write ends the command with the file name and the settings' own write problem.
        // In that case nothing is printed.
        if (!settings.setPrizeTable(table)) {
            dataError(QStringLiteral("the settings file \"%1\" cannot be written: %2")
                          .arg(QDir::toNativeSeparators(settings.fileName()), settings.writeProblem()));
        }
    }

    // The classes are listed in the order of hitClasses(), and each is paired with the prize at
    // the same index.
    const auto& classes = hitClasses();
    if (context.json) {
        QJsonArray prizes;
        for (std::size_t i = 0; i < classes.size(); ++i) {
            // Amounts go out as integer cents under "*_cents" keys, as qint64.
            prizes.append(QJsonObject{
                {QStringLiteral("class"), hitClassName(classes[i])},
                {QStringLiteral("hits"), classes[i].hits},
                {QStringLiteral("bonus"), classes[i].bonus},
                {QStringLiteral("prize_cents"), static_cast<qint64>(table.prizes[i])},
                {QStringLiteral("jackpot"), static_cast<int>(i) == kJackpotClass},
            });
        }
        printJson(context,
                  QJsonObject{
                      {QStringLiteral("classes"), prizes},
                      {QStringLiteral("row_price_cents"), static_cast<qint64>(table.rowPrice)},
                      {QStringLiteral("multiplier_price_cents"), static_cast<qint64>(table.multiplierPrice)},
                      {QStringLiteral("currency"), table.currency},
                      {QStringLiteral("settings"), QDir::toNativeSeparators(settings.fileName())},
                  });
        return;
    }
    // In QString::arg a width of -6 left-aligns the text in 6 columns, and 16 right-aligns it in
    // 16. The header uses the same widths as the rows below it.
    context.out
        << QStringLiteral("%1  %2\n").arg(QStringLiteral("class"), -6).arg(QStringLiteral("prize"), 16);
    for (std::size_t i = 0; i < classes.size(); ++i) {
        context.out << QStringLiteral("%1  %2")
                           .arg(hitClassName(classes[i]), -6)
                           .arg(plainAmountText(table.prizes[i]), 16);
        if (static_cast<int>(i) == kJackpotClass) {
            context.out << "  jackpot: an estimate, it varies from draw to draw";
        }
        context.out << '\n';
    }
    // The currency goes through printableText because it comes from the settings file as free
    // text.
    context.out << "\nrow price         " << plainAmountText(table.rowPrice) << "  per row and draw\n"
                << "multiplier price  " << plainAmountText(table.multiplierPrice) << "  per row and draw\n"
                << "currency          " << printableText(table.currency) << '\n'
                << "\nThese amounts are a starting point: check them against the official prize table.\n";
}

} // namespace

// The option list gives a name, a value name and a help text for each option. --default has an
// empty value name because it is a flag.
Command prizesCommandInfo() {
    return {
        QStringLiteral("prizes"),
        QStringLiteral(
            "Show the prize table and prices the window and the commands figure with, or change them"),
        {prizeSettingsOption(),
         {QStringLiteral("class"), QStringLiteral("CLASS"),
          QStringLiteral("the class whose prize --amount sets: 5+KK (the jackpot), 5, 4+KK ... 0")},
         {QStringLiteral("amount"), QStringLiteral("AMOUNT"),
          QStringLiteral("the prize of --class, e.g. 500.00")},
         {QStringLiteral("row-price"), QStringLiteral("AMOUNT"),
          QStringLiteral("the price of a row and draw")},
         {QStringLiteral("multiplier-price"), QStringLiteral("AMOUNT"),
          QStringLiteral("the price of the multiplier option per row and draw")},
         {QStringLiteral("currency"), QStringLiteral("SYMBOL"),
          QStringLiteral("the currency symbol, 1 to 8 characters")},
         {QStringLiteral("default"), QString(),
          QStringLiteral("start from the program's default table (the other options apply after it)")}},
        prizesCommand,
    };
}

} // namespace kk::cli
