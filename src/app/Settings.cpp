#include "app/Settings.h"

#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

namespace kk {

namespace {

QVariant optionDefault(const QString& control) {
    static const CalcOptions design;
    for (const OptionSwitch& s : optionSwitches()) {
        if (control == QLatin1String(s.name)) {
            return design.*s.field;
        }
    }
    for (const OptionSpinner& s : optionSpinners()) {
        if (control == QLatin1String(s.name)) {
            return design.*s.field;
        }
    }
    return {};
}

std::vector<SettingSpec> buildSchema() {
    std::vector<SettingSpec> schema;
    auto add = [&schema](const QString& name, const QString& control, SettingKind kind, char group,
                         const QVariant& design, bool written) {
        schema.push_back({name, control, kind, group, design, written});
    };
    auto option = [&](const QString& name, const QString& control, SettingKind kind, char group) {
        add(name, control, kind, group, optionDefault(control), true);
    };

    // The ticket number is shown, never written back.
    add(QStringLiteral("Losnummer"), QStringLiteral("LosNr"), SettingKind::String, 'A', QString(), false);

    // Group B: the check boxes (their old names say "Chekcbox"; there is no CheckBox17, and the
    // hidden CheckBox21 is not kept), the radio buttons, the window size and the language.
    for (int n = 1; n <= 31; ++n) {
        if (n == 17 || n == 21) {
            continue;
        }
        option(QStringLiteral("Chekcbox%1").arg(n), QStringLiteral("CheckBox%1").arg(n), SettingKind::Boolean,
               'B');
    }
    for (int n = 1; n <= 3; ++n) {
        const QString name = QStringLiteral("RadioButton%1").arg(n);
        option(name, name, SettingKind::Boolean, 'B');
    }
    add(QStringLiteral("height"), QStringLiteral("height"), SettingKind::Integer, 'B', {}, true);
    add(QStringLiteral("width"), QStringLiteral("width"), SettingKind::Integer, 'B', {}, true);
    add(QStringLiteral("Sprache"), QStringLiteral("sprache"), SettingKind::Integer, 'B', 2, true);

    // Group C: the spinners, then the boxes of the tip sheet.
    for (int n = 1; n <= 19; ++n) {
        const QString name = QStringLiteral("UpDown%1").arg(n);
        option(name, name, SettingKind::Integer, 'C');
    }
    const std::pair<int, int> tipBoxes[] = {{1, 36}, {43, 54}, {56, 79}, {93, 104}};
    for (const auto& [first, last] : tipBoxes) {
        for (int n = first; n <= last; ++n) {
            const QString name = QStringLiteral("Edit%1").arg(n);
            add(name, name, SettingKind::String, 'C', QString(), true);
        }
    }

    // Group D: the proxy.
    add(QStringLiteral("ProxyHostEdit"), QStringLiteral("ProxyHostEdit"), SettingKind::String, 'D', QString(),
        true);
    add(QStringLiteral("ProxyPortEdit"), QStringLiteral("ProxyPortEdit"), SettingKind::String, 'D',
        QStringLiteral("80"), true);

    // Group E: the start of the statistics period.
    add(QStringLiteral("DateTimePicker2"), QStringLiteral("DateTimePicker2"), SettingKind::Date, 'E',
        dayNumberFromDate(QDate(2015, 10, 10)), true);

    // Read when needed, outside the start-up groups.
    // The page the side panels of the tip page open. A setting rather than a constant, so a
    // distributor can point it elsewhere without a new build.
    add(QStringLiteral("ProductPage"), QStringLiteral("ProductPage"), SettingKind::String, 0,
        QStringLiteral("https://kronkugel.velmar.example/"), false);
    // Base address of the maker's draw service (the update asks it for the draws of each day).
    // Empty switches the update off; the internet page writes it as it is edited.
    add(QStringLiteral("ServiceAddress"), QStringLiteral("ServiceAddress"), SettingKind::String, 0,
        QStringLiteral("http://127.0.0.1:8490/"), false);
    // The prize table and the prices the ledger, the systems and the chances count with: the
    // user's own, as the official amounts change; the default is a starting point.
    {
        const PrizeTable table = defaultPrizeTable();
        add(QStringLiteral("Money/Prizes"), QStringLiteral("prizeTable"), SettingKind::String, 0,
            prizesSettingText(table.prizes), false);
        add(QStringLiteral("Money/RowPrice"), QStringLiteral("rowPrice"), SettingKind::Integer, 0,
            static_cast<int>(table.rowPrice), false);
        add(QStringLiteral("Money/MultiplierPrice"), QStringLiteral("multiplierPrice"), SettingKind::Integer, 0,
            static_cast<int>(table.multiplierPrice), false);
        add(QStringLiteral("Money/Currency"), QStringLiteral("currency"), SettingKind::String, 0, table.currency,
            false);
    }
    // The automation tool's group, read by the script hand-over: "Path" is the tool's folder (its
    // installation writes it), the others are what the script dialog was last confirmed with.
    // The password TEXT2 is not among them: it is kept in the desktop's secret store.
    for (const char* name :
         {"Path", "KronLottoScript", "KronLottoZahl1", "KronLottoText1", "KronLottoZahl2"}) {
        const QString key = QStringLiteral("Netzpilot/Settings/") + QLatin1String(name);
        add(key, key, SettingKind::String, 0, QString(), false);
    }
    return schema;
}

const std::vector<SettingSpec>& schemaTable() {
    static const std::vector<SettingSpec> schema = buildSchema();
    return schema;
}

const SettingSpec& schemaEntry(const char* name) {
    for (const SettingSpec& s : schemaTable()) {
        if (s.name == QLatin1String(name)) {
            return s;
        }
    }
    qFatal("Unknown setting %s", name);
}

/// The stored value in its kind, or nothing when it cannot be read as that kind.
std::optional<QVariant> decode(const QVariant& stored, SettingKind kind) {
    const int type = stored.typeId();
    switch (kind) {
    case SettingKind::Boolean:
    case SettingKind::Integer: {
        if (type == QMetaType::QStringList || type == QMetaType::QByteArray || type == QMetaType::Bool) {
            return std::nullopt;
        }
        bool ok = false;
        const int number = stored.toString().trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
        return kind == SettingKind::Boolean ? QVariant(number != 0) : QVariant(number);
    }
    case SettingKind::String:
        if (type == QMetaType::QStringList || type == QMetaType::QByteArray ||
            !stored.canConvert<QString>()) {
            return std::nullopt;
        }
        return stored.toString();
    case SettingKind::Date: {
        if (type != QMetaType::QByteArray) {
            return std::nullopt;
        }
        const QByteArray bytes = stored.toByteArray();
        if (bytes.size() != 8) {
            return std::nullopt;
        }
        const double days = qFromLittleEndian<double>(bytes.constData());
        if (!std::isfinite(days)) {
            return std::nullopt;
        }
        return days;
    }
    }
    return std::nullopt;
}

QVariant encode(const QVariant& value, SettingKind kind) {
    switch (kind) {
    case SettingKind::Boolean:
        return value.toBool() ? 1 : 0;
    case SettingKind::Integer:
        return value.toInt();
    case SettingKind::String:
        return value.toString();
    case SettingKind::Date: {
        QByteArray bytes(8, '\0');
        qToLittleEndian<double>(value.toDouble(), bytes.data());
        return bytes;
    }
    }
    return {};
}

} // namespace

std::span<const SettingSpec> settingsSchema() {
    return schemaTable();
}

Settings::Settings()
    : m_store(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                          QStringLiteral("Velmar"), QStringLiteral("Kronkugel"))) {}

Settings::Settings(const QString& iniPath)
    : m_store(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Settings::~Settings() = default;

QVariant Settings::value(const char* name) const {
    const SettingSpec& s = schemaEntry(name);
    const QVariant stored = m_store->value(s.name);
    if (!stored.isValid()) {
        return s.defaultValue;
    }
    return decode(stored, s.kind).value_or(s.defaultValue);
}

void Settings::setValue(const char* name, const QVariant& value) {
    const SettingSpec& s = schemaEntry(name);
    m_store->setValue(s.name, encode(value, s.kind));
}

PrizeTable Settings::prizeTable() const {
    PrizeTable table = defaultPrizeTable();
    table.prizes = prizesFromSettingText(value("Money/Prizes").toString()).value_or(table.prizes);
    const int rowPrice = value("Money/RowPrice").toInt();
    const int multiplierPrice = value("Money/MultiplierPrice").toInt();
    table.rowPrice = rowPrice >= 0 ? rowPrice : table.rowPrice;
    table.multiplierPrice = multiplierPrice >= 0 ? multiplierPrice : table.multiplierPrice;
    const QString currency = value("Money/Currency").toString().trimmed();
    table.currency = currency.isEmpty() ? table.currency : currency.left(kMaxCurrencyLength);
    return table;
}

bool Settings::setPrizeTable(const PrizeTable& table) {
    setValue("Money/Prizes", prizesSettingText(table.prizes));
    setValue("Money/RowPrice", static_cast<int>(table.rowPrice));
    setValue("Money/MultiplierPrice", static_cast<int>(table.multiplierPrice));
    setValue("Money/Currency", table.currency);
    m_store->sync();
    return m_store->status() == QSettings::NoError;
}

bool Settings::readGroup(char group,
                         const std::function<void(const SettingSpec&, const QVariant&)>& apply) const {
    for (const SettingSpec& s : schemaTable()) {
        if (s.group != group || !m_store->contains(s.name)) {
            continue;
        }
        const std::optional<QVariant> value = decode(m_store->value(s.name), s.kind);
        if (!value) {
            return false;
        }
        apply(s, *value);
    }
    return true;
}

bool Settings::writeValues(const std::function<std::optional<QVariant>(const SettingSpec&)>& valueOf) {
    try {
        for (const SettingSpec& s : schemaTable()) {
            if (!s.writtenAtClose) {
                continue;
            }
            if (const std::optional<QVariant> value = valueOf(s)) {
                m_store->setValue(s.name, encode(*value, s.kind));
            }
        }
        m_store->sync();
        return m_store->status() == QSettings::NoError;
    } catch (...) {
        return false;
    }
}

QString Settings::fileName() const {
    return m_store->fileName();
}

QString Settings::writeProblem() const {
    const QString path = fileName();
    if (QString problem = folderWriteProblem(QFileInfo(path).path()); !problem.isEmpty()) {
        return problem;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return failureCause(&file, errno);
    }
    return kk::text(kk::msg::FileUnknownError);
}

CalcOptions Settings::calcOptions() const {
    CalcOptions options;
    readGroup('B', [&options](const SettingSpec& s, const QVariant& value) {
        for (const OptionSwitch& sw : optionSwitches()) {
            if (s.control == QLatin1String(sw.name)) {
                options.*sw.field = value.toBool();
            }
        }
    });
    const int upDown6Max = upDown6Maximum(options.CheckBox31);
    readGroup('C', [&options, upDown6Max](const SettingSpec& s, const QVariant& value) {
        for (const OptionSpinner& sp : optionSpinners()) {
            if (s.control == QLatin1String(sp.name)) {
                const int max = sp.field == &CalcOptions::UpDown6 ? upDown6Max : sp.max;
                options.*sp.field = std::clamp(value.toInt(), sp.min, max);
            }
        }
    });
    return possibleOptions(options);
}

} // namespace kk
