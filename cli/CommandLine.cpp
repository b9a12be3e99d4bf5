#include "CommandLine.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace kk::cli {

void usageError(const QString& text) {
    throw UsageError(text.toStdString());
}

void dataError(const QString& text) {
    throw DataError(text.toStdString());
}

Options parseOptions(const QStringList& arguments, std::span<const OptionInfo> known) {
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2) {
            usageError(QStringLiteral("unexpected argument '%1'").arg(argument));
        }
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const auto option = std::find_if(known.begin(), known.end(),
                                         [&](const OptionInfo& candidate) { return candidate.name == name; });
        if (option == known.end()) {
            usageError(QStringLiteral("unknown option '--%1'").arg(name));
        }
        if (options.isSet(name)) {
            usageError(QStringLiteral("option '--%1' given twice").arg(name));
        }
        QString value;
        if (option->valueName.isEmpty()) {
            if (equals >= 0) {
                usageError(QStringLiteral("option '--%1' takes no value").arg(name));
            }
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else {
            // A following option is never taken as a value: "--db --json" is a forgotten file name.
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--"))) {
                usageError(QStringLiteral("option '--%1' needs a value (%2)").arg(name, option->valueName));
            }
            value = arguments[++i];
        }
        if (!option->valueName.isEmpty() && value.isEmpty()) {
            usageError(QStringLiteral("option '--%1' needs a value (%2)").arg(name, option->valueName));
        }
        options.set(name, value);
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
