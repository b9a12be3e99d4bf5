#pragma once

#include "generate/CalcOptions.h"
#include "money/Prizes.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace kk {

/// How a value is kept in the settings file.
enum class SettingKind {
    Boolean, ///< an integer, 1 for true and 0 for false; any other integer but 0 reads as true
    Integer,
    String,
    Date, ///< the 8-byte day number (little-endian double, days since 30 December 1899)
};

/// One stored value: its name in the settings file, the control or field it belongs to, its
/// kind, the start-up group it is read in ('A'..'E', or 0 for values read when they are needed)
/// and the value the control or field has when nothing is stored (invalid: the control keeps
/// the state it was built with).
struct SettingSpec {
    QString name;
    QString control;
    SettingKind kind;
    char group;
    QVariant defaultValue;
    bool writtenAtClose;
};

/// The schema of every stored value, in the order start-up reads them; closing writes the
/// values marked for it in the same order.
std::span<const SettingSpec> settingsSchema();

/// The highest position of UpDown6 (the hit count looked for in the database): a bonus ball that
/// counts as a hit allows rows of up to seven hits.
inline int upDown6Maximum(bool bonusCounts) {
    return bonusCounts ? 7 : 5;
}

/// The per-user settings: an INI file under the user's config folder (Velmar/Kronkugel.ini), or
/// a file of the caller's choice (tests and the command line pass one).
class Settings {
public:
    Settings();
    explicit Settings(const QString& iniPath);
    ~Settings();

    /// The stored value of `name` in its kind (bool, int, QString or the day number as double),
    /// or the schema default when it is missing or cannot be read as its kind. `name` must be in
    /// the schema.
    QVariant value(const char* name) const;
    /// Stores `value` as `name`'s kind.
    void setValue(const char* name, const QVariant& value);

    /// Reads the values of start-up group `group` in schema order and hands every stored one to
    /// `apply`, already in its kind. A missing value is skipped; the first value that cannot be
    /// read as its kind ends the group, and the values after it are not read. Returns false
    /// when a value ended the group.
    bool readGroup(char group, const std::function<void(const SettingSpec&, const QVariant&)>& apply) const;

    /// Writes every value marked for closing, in schema order, with what `valueOf` gives for it
    /// (nothing: leave the stored value as it is). A failure ends the writing quietly; what was
    /// written before it stays. Returns false after a failure.
    bool writeValues(const std::function<std::optional<QVariant>(const SettingSpec&)>& valueOf);
    /// The settings file.
    QString fileName() const;
    /// Why the settings file cannot be written (after writeValues failed): the system's cause.
    QString writeProblem() const;

    /// The calculation options as start-up restores them: the switches and spinners of groups B
    /// and C under the same rules (a value of the wrong kind ends its group, UpDown6 limited by
    /// CheckBox31, positions held to their spinner's range), design defaults for the rest.
    CalcOptions calcOptions() const;

    /// Address of the product page that the side panels of the tip page open.
    QString productPage() const { return value("ProductPage").toString(); }
    /// Base address of the draw service; empty when the update is switched off.
    QString serviceAddress() const { return value("ServiceAddress").toString(); }

    /// The prize table and prices as stored; the default for what is missing or unreadable.
    PrizeTable prizeTable() const;
    /// Stores the prize table and prices at once; false when the settings file cannot be written.
    bool setPrizeTable(const PrizeTable& table);

private:
    std::unique_ptr<QSettings> m_store;
};

} // namespace kk
