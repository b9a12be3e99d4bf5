#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <stdexcept>

namespace kk::cli {

/// The command line or an input file the user named cannot be used. The program ends with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The draw database (or an output file) cannot be used. The program ends with status 1.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws UsageError with `text`.
[[noreturn]] void usageError(const QString& text);

/// Throws DataError with `text`.
[[noreturn]] void dataError(const QString& text);

/// One option a command accepts: "--name VALUE", "--name=VALUE" or, without a value name, a flag.
struct OptionInfo {
    QString name;      ///< without the leading "--"
    QString valueName; ///< shown in the usage; empty for a flag
    QString help;
    bool required = false;
};

/// The options found on a command line, checked against the command's option descriptions.
class Options {
public:
    bool isSet(const QString& name) const { return m_values.contains(name); }
    /// The value of an option; empty when it was not given.
    QString value(const QString& name) const { return m_values.value(name); }

    void set(const QString& name, const QString& value) { m_values.insert(name, value); }

private:
    QHash<QString, QString> m_values;
};

/// Parses `arguments` (everything after the command name) against `known`. Throws UsageError for an
/// unknown or repeated option, a missing value, a stray argument or a missing required option.
/// A required option is not demanded when "--help" is present, so help always works.
Options parseOptions(const QStringList& arguments, std::span<const OptionInfo> known);

/// A date written as YYYY-MM-DD. Throws UsageError naming `option` otherwise.
QDate parseDate(const QString& option, const QString& text);

/// A seed: decimal digits, 0..4294967295. Throws UsageError naming `option` otherwise.
std::uint32_t parseSeed(const QString& option, const QString& text);

} // namespace kk::cli
