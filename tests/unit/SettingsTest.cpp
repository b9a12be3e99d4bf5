/*
 * Checks kk::Settings, which reads and writes an INI file through a schema of named settings, each
 * with a group letter, a default and a flag for whether it is written at close. Start-up reads the
 * groups in letter order. A value of the wrong kind stops its own group but not the next one, and
 * calcOptions clamps spinner positions into their ranges. The SettingsFile fixture writes a
 * [General] section by hand into a fresh temporary directory, so each test starts from a file it
 * chose.
 */
#include "app/Settings.h"
#include "base/DayNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A settings file written by hand, as another program or an old version would leave it.
class SettingsFile : public ::testing::Test {
protected:
    // Truncate matters because CalcOptionsFollowTheStoredValues calls this once per case on the
    // same path, and each case must see only its own lines.
    QString write(const QByteArray& general) {
        const QString path = m_dir.filePath(QStringLiteral("Kronkugel.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + general);
        return path;
    }
    // Gives the path without creating the file, which is how the first-start test sees no file at
    // all.
    QString path() const { return m_dir.filePath(QStringLiteral("Kronkugel.ini")); }

    // The directory and the INI file in it are deleted when each test's fixture is destroyed, so
    // no test sees another's file.
    QTemporaryDir m_dir;
};

// Names must be unique. Lettered groups must never go back to an earlier letter.
TEST(SettingsSchema, NamesKindsGroupsAndOrder) {
    std::map<char, int> perGroup;
    std::set<QString> names;
    char lastGroup = 'A';
    for (const kk::SettingSpec& s : kk::settingsSchema()) {
        EXPECT_TRUE(names.insert(s.name).second) << s.name.toStdString();
        // Group 0 entries are left out of the order check, so they may sit anywhere in the list.
        if (s.group != 0) {
            // The groups come one after another, in the order start-up reads them.
            EXPECT_GE(s.group, lastGroup) << s.name.toStdString();
            lastGroup = s.group;
        }
        ++perGroup[s.group];
    }
    // Losnummer; 29 check boxes, 3 radio buttons, height, width, Sprache; 19 spinners and 84 tip
    // boxes; the proxy; the chart date; the two addresses, the prize table, the two prices, the
    // currency and the automation tool's five values.
    EXPECT_EQ(perGroup['A'], 1);
    EXPECT_EQ(perGroup['B'], 35);
    EXPECT_EQ(perGroup['C'], 103);
    EXPECT_EQ(perGroup['D'], 2);
    EXPECT_EQ(perGroup['E'], 1);
    EXPECT_EQ(perGroup[0], 11);
    // These keys must exist exactly as spelled. The next loop shows that neighbours in the same
    // numbering are absent, so the numbering has gaps.
    for (const char* name : {"Chekcbox1", "Chekcbox16", "Chekcbox18", "Chekcbox31", "Edit36", "Edit43",
                             "Edit79", "Edit93", "Edit104", "UpDown19"}) {
        EXPECT_TRUE(names.count(QLatin1String(name))) << name;
    }
    for (const char* name :
         {"Chekcbox17", "Chekcbox21", "CheckBox1", "Edit37", "Edit55", "Edit80", "Edit105",
          // The portal password of the script hand-over lives in the desktop's secret store.
          "Netzpilot/Settings/KronLottoText2"}) {
        EXPECT_FALSE(names.count(QLatin1String(name))) << name;
    }
    // Losnummer comes first and is not written at close, so writeValues leaves whatever the file
    // holds for it.
    const kk::SettingSpec& first = kk::settingsSchema().front();
    EXPECT_EQ(first.name, QStringLiteral("Losnummer"));
    EXPECT_FALSE(first.writtenAtClose);
}

// With no file, calcOptions equals a default CalcOptions and value() falls back to the schema
// defaults. The chart date comes back as a day number.
TEST_F(SettingsFile, FirstStartGivesTheDesignOptionsAndDefaults) {
    kk::Settings settings(path());
    EXPECT_EQ(settings.calcOptions(), kk::CalcOptions{});
    EXPECT_EQ(settings.value("Sprache").toInt(), 2);
    EXPECT_EQ(settings.value("ProxyPortEdit").toString(), QStringLiteral("80"));
    EXPECT_EQ(settings.value("DateTimePicker2").toDouble(), kk::dayNumberFromDate(QDate(2015, 10, 10)));
}

TEST_F(SettingsFile, CalcOptionsFollowTheStoredValues) {
    struct Case {
        const char* what;
        QByteArray ini;
        kk::CalcOptions expected;
    };
    // Starts from a default CalcOptions and applies only the listed changes, so each expected
    // value differs from the defaults only in the fields it names.
    auto with = [](auto change) {
        kk::CalcOptions o;
        change(o);
        return o;
    };
    const Case cases[] = {
        {"switches and spinners",
         "Chekcbox2=1\nChekcbox10=0\nRadioButton1=0\nRadioButton3=1\nUpDown12=55\nUpDown7=120\nUpDown8=12\n",
         with([](kk::CalcOptions& o) {
             o.CheckBox2 = true;
             o.CheckBox10 = false;
             o.RadioButton1 = false;
             o.RadioButton3 = true;
             o.UpDown12 = 55;
             o.UpDown7 = 120;
             o.UpDown8 = 12;
         })},
        {"any non-zero number is true", "Chekcbox29=-3\n",
         with([](kk::CalcOptions& o) { o.CheckBox29 = true; })},
        {"a position outside the range comes back at its end", "UpDown18=500\nUpDown1=3\n",
         with([](kk::CalcOptions& o) {
             // Positions are clamped at both ends: 500 comes back as 128, the top of UpDown18's
             // range, and 3 comes back as 21, the bottom of UpDown1's.
             o.UpDown18 = 128;
             o.UpDown1 = 21;
         })},
        {"UpDown6 up to 7 while the bonus ball counts", "UpDown6=7\n",
         with([](kk::CalcOptions& o) { o.UpDown6 = 7; })},
        {"UpDown6 up to 5 when it does not", "Chekcbox31=0\nUpDown6=7\n", with([](kk::CalcOptions& o) {
             // UpDown6's upper bound follows CheckBox31. With the check box at its default the
             // stored 7 stays 7, but with the check box stored as 0 the same 7 is clamped to 5.
             o.CheckBox31 = false;
             o.UpDown6 = 5;
         })},
        // The guard: a value of the wrong kind ends its group; the next group reads normally.
        {"a bad check box ends group B only", "Chekcbox2=1\nChekcbox3=abc\nChekcbox4=0\nUpDown3=4\n",
         with([](kk::CalcOptions& o) {
             // Chekcbox3=abc stops group B at that key: Chekcbox2 before it keeps its value, and
             // Chekcbox4 after it stays at its default. Group C still starts over and reads
             // UpDown3.
             o.CheckBox2 = true;
             o.UpDown3 = 4;
         })},
        {"a bad window size comes after the options", "Chekcbox2=1\nheight=big\nUpDown3=4\n",
         with([](kk::CalcOptions& o) {
             // height belongs to group B after the check boxes, so a bad height leaves the options
             // read before it in place.
             o.CheckBox2 = true;
             o.UpDown3 = 4;
         })},
        {"a bad spinner ends group C", "UpDown1=60\nUpDown2=x\nUpDown3=4\n",
         with([](kk::CalcOptions& o) { o.UpDown1 = 60; })},
        {"a bad tip box comes after every spinner", "UpDown19=3\nEdit1=\"a,b\",c\n",
         with([](kk::CalcOptions& o) { o.UpDown19 = 3; })},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh Settings over a file rewritten for that case alone.
        EXPECT_EQ(kk::Settings(write(c.ini)).calcOptions(), c.expected) << c.what;
    }
}

TEST_F(SettingsFile, ValuesKeepTheirKindThroughTheFile) {
    {
        kk::Settings settings(path());
        settings.setValue("Chekcbox5", false);
        settings.setValue("Sprache", 7);
        // A comma inside a string must come back as the same single string, not as a list.
        settings.setValue("ProxyHostEdit", QStringLiteral("proxy.example, inner"));
        settings.setValue("DateTimePicker2", kk::dayNumberFromDate(QDate(2020, 2, 29)));
    }
    kk::Settings settings(path());
    EXPECT_EQ(settings.value("Chekcbox5"), QVariant(false));
    EXPECT_EQ(settings.value("Sprache"), QVariant(7));
    EXPECT_EQ(settings.value("ProxyHostEdit"), QVariant(QStringLiteral("proxy.example, inner")));
    EXPECT_EQ(settings.value("DateTimePicker2").toDouble(), kk::dayNumberFromDate(QDate(2020, 2, 29)));

    // On disk a Boolean is 1 or 0 and a date its eight bytes.
    QSettings raw(path(), QSettings::IniFormat);
    // The raw QSettings view shows the stored form rather than the kind that kk::Settings converts
    // it to.
    EXPECT_EQ(raw.value(QStringLiteral("Chekcbox5")).toString(), QStringLiteral("0"));
    // The day number is stored as the eight little-endian bytes of a double.
    const QByteArray date = raw.value(QStringLiteral("DateTimePicker2")).toByteArray();
    ASSERT_EQ(date.size(), 8);
    EXPECT_EQ(qFromLittleEndian<double>(date.constData()), kk::dayNumberFromDate(QDate(2020, 2, 29)));
}

// readGroup hands each present, well-formed value of one group to the callback. It skips keys
// missing from the file and returns false at the first value of the wrong kind.
TEST_F(SettingsFile, ReadGroupSkipsMissingValuesAndStopsAtABadOne) {
    const QString file = write("ProxyPortEdit=8080\nDateTimePicker2=yesterday\n");
    kk::Settings settings(file);
    QStringList seen;
    auto note = [&seen](const kk::SettingSpec& s, const QVariant& v) {
        seen << s.name + '=' + v.toString();
    };
    // Only ProxyPortEdit is in the file, so the callback sees just that value, and the missing
    // proxy setting does not make the group fail.
    EXPECT_TRUE(settings.readGroup('D', note));
    EXPECT_EQ(seen, QStringList{QStringLiteral("ProxyPortEdit=8080")});
    seen.clear();
    // "yesterday" is not an eight-byte date, so group E fails without calling the callback.
    EXPECT_FALSE(settings.readGroup('E', note));
    EXPECT_TRUE(seen.isEmpty());
    // A date of the wrong length is no date either.
    QSettings(file, QSettings::IniFormat).setValue(QStringLiteral("DateTimePicker2"), QByteArray(4, '\1'));
    EXPECT_FALSE(kk::Settings(file).readGroup('E', note));
}

// writeValues asks the callback for each setting written at close, in schema order. Returning
// nullopt leaves the stored value as it is.
TEST_F(SettingsFile, WriteValuesSkipsWhatTheWindowLeavesOut) {
    write("height=480\nwidth=640\nLosnummer=123\n");
    kk::Settings settings(path());
    QStringList order;
    EXPECT_TRUE(settings.writeValues([&order](const kk::SettingSpec& s) -> std::optional<QVariant> {
        order << s.name;
        if (s.name == QLatin1String("height") || s.name == QLatin1String("width")) {
            return std::nullopt;
        }
        // Settings without a default get 1, so every offered key receives some value.
        return s.defaultValue.isValid() ? s.defaultValue : QVariant(1);
    }));
    // Neither key is offered to the callback, so the window cannot overwrite Losnummer, which
    // still reads 123 below.
    EXPECT_FALSE(order.contains(QStringLiteral("Losnummer")));
    EXPECT_FALSE(order.contains(QStringLiteral("ProductPage")));
    EXPECT_EQ(order.first(), QStringLiteral("Chekcbox1"));
    EXPECT_EQ(order.last(), QStringLiteral("DateTimePicker2"));
    kk::Settings reread(path());
    EXPECT_EQ(reread.value("height").toInt(), 480);
    EXPECT_EQ(reread.value("width").toInt(), 640);
    EXPECT_EQ(reread.value("Losnummer").toString(), QStringLiteral("123"));
    // Writing the defaults back, with 1 where there is no default, still reads as a default
    // CalcOptions.
    EXPECT_EQ(reread.calcOptions(), kk::CalcOptions{});
}

} // namespace
