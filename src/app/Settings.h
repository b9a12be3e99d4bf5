#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <span>

namespace kk {

/// One stored value: its name in the settings file, its kind and the value used when it is missing.
struct SettingSpec {
    const char* name;
    QMetaType::Type kind;
    QVariant defaultValue;
};

/// The schema of every stored value. Loading and storing walk this one table.
std::span<const SettingSpec> settingsSchema();

/// The per-user settings: an INI file under the user's config folder (Velmar/Kronkugel.ini), or
/// a file of the caller's choice (tests pass a temporary one).
class Settings {
public:
    Settings();
    explicit Settings(const QString& iniPath);

    /// The stored value of `name` converted to its kind, or the schema default when it is missing
    /// or cannot be converted. `name` must be in the schema.
    QVariant value(const char* name) const;
    void setValue(const char* name, const QVariant& value);

    /// Address of the product page that the side panels of the tip page open.
    QString productPage() const { return value("ProductPage").toString(); }
    /// Base address of the draw service; empty when the update is switched off.
    QString serviceAddress() const { return value("ServiceAddress").toString(); }

private:
    std::unique_ptr<QSettings> m_store;
};

} // namespace kk
