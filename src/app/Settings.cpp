#include "app/Settings.h"

#include <array>
#include <cstring>

namespace kk {

namespace {

const std::array<SettingSpec, 2> kSchema = {{
    // The page the side panels of the tip page open. A setting rather than a constant, so a
    // distributor can point it elsewhere without a new build.
    {"ProductPage", QMetaType::QString, QStringLiteral("https://kronkugel.velmar.example/")},
    // Base address of the maker's draw service (the update asks it for the draws of each day).
    // Empty switches the update off.
    {"ServiceAddress", QMetaType::QString, QStringLiteral("http://127.0.0.1:8490/")},
}};

const SettingSpec& schemaEntry(const char* name) {
    for (const SettingSpec& s : kSchema) {
        if (std::strcmp(s.name, name) == 0) {
            return s;
        }
    }
    qFatal("Unknown setting %s", name);
}

} // namespace

std::span<const SettingSpec> settingsSchema() {
    return kSchema;
}

Settings::Settings()
    : m_store(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                          QStringLiteral("Velmar"), QStringLiteral("Kronkugel"))) {}

Settings::Settings(const QString& iniPath)
    : m_store(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QVariant Settings::value(const char* name) const {
    const SettingSpec& s = schemaEntry(name);
    QVariant stored = m_store->value(QLatin1String(name));
    if (!stored.isValid() || !stored.convert(QMetaType(s.kind))) {
        return s.defaultValue;
    }
    return stored;
}

void Settings::setValue(const char* name, const QVariant& value) {
    m_store->setValue(QLatin1String(schemaEntry(name).name), value);
}

} // namespace kk
