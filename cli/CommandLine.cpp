#include "CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <limits>

namespace kk::cli {

void usageError(const QString& text) {
    throw UsageError(text.toStdString());
}

void dataError(const QString& text) {
    throw DataError(text.toStdString());
}

Options parseOptions(const QStringList& arguments, std::span<const OptionInfo> known) {
    QCommandLineParser parser;
    for (const OptionInfo& option : known) {
        parser.addOption(QCommandLineOption(option.name, option.help, option.valueName));
    }
    // The parser expects the program name first.
    if (!parser.parse(QStringList{QStringLiteral("kronkugel-cli")} + arguments)) {
        usageError(parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        usageError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    }

    Options options;
    for (const OptionInfo& option : known) {
        if (parser.optionNames().count(option.name) > 1) {
            usageError(QStringLiteral("option '--%1' given twice").arg(option.name));
        }
        if (!parser.isSet(option.name)) {
            continue;
        }
        const QString value = parser.value(option.name);
        // "--db --json" is a forgotten file name, not a database called "--json".
        if (!option.valueName.isEmpty() && (value.isEmpty() || value.startsWith(QLatin1String("--")))) {
            usageError(QStringLiteral("option '--%1' needs a value (%2)").arg(option.name, option.valueName));
        }
        options.set(option.name, value);
    }
    if (!options.isSet(QStringLiteral("help"))) {
        for (const OptionInfo& option : known) {
            if (option.required && !options.isSet(option.name)) {
                usageError(QStringLiteral("missing option '--%1 %2'").arg(option.name, option.valueName));
            }
        }
    }
    return options;
}

QDate parseDate(const QString& option, const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = shape.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (!date.isValid()) {
        usageError(
            QStringLiteral("option '--%1': '%2' is not a date of the form YYYY-MM-DD").arg(option, text));
    }
    return date;
}

std::uint32_t parseSeed(const QString& option, const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    bool ok = false;
    const qulonglong value = digits.match(text).hasMatch() ? text.toULongLong(&ok) : 0;
    if (!ok || value > std::numeric_limits<std::uint32_t>::max()) {
        usageError(
            QStringLiteral("option '--%1': '%2' is not a number from 0 to 4294967295").arg(option, text));
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace kk::cli
