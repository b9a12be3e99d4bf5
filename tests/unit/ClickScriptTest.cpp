// Filling click scripts, the names and the command of the script hand-over, and what the script
// refresh accepts.
#include "DrawFixtures.h"

#include "submit/ClickScript.h"
#include "submit/ScriptRefresh.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kk {
namespace {

// Reads a fixture from the script subfolder of the test data folder. A file that cannot be opened
// records a failure naming it and returns an empty array, so the comparison that uses it fails
// rather than crashing.
QByteArray dataFile(const QString& name) {
    QFile file(QStringLiteral(KK_TEST_DATA_DIR "/script/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Tip-file path handed to the fills in the golden and option tests; the rows themselves come from
// the separate byte argument.
const QString kTipFile = QStringLiteral("/home/kronkugel/Tipps/20160116.vlt");

// Sets only the three check boxes; every other field keeps the default that CalcOptions{} gives
// it.
CalcOptions options(bool checkBox1, bool checkBox2, bool checkBox3) {
    CalcOptions o;
    o.CheckBox1 = checkBox1;
    o.CheckBox2 = checkBox2;
    o.CheckBox3 = checkBox3;
    return o;
}

TEST(ClickScriptTest, FilledScriptsMatchTheirGoldenFiles) {
    // The template holds every placeholder, some twice, and look-alikes that must stay
    // ("[Z1_13]", "[z1_1]", "[Z1_01]"); "[Z1_1]" must not touch "[Z1_10]".
    const QString script = QString::fromUtf8(dataFile(QStringLiteral("template.vks")));
    // Each case pairs tip-file bytes and options with the golden file that the filled template
    // must equal byte for byte once encoded as UTF-8.
    struct Case {
        const char* name;
        QByteArray tipFile;
        CalcOptions options;
        const char* golden;
    };
    const Case cases[] = {
        {"five rows, design options", dataFile(QStringLiteral("five-rows.vlt")), CalcOptions{},
         "five-rows.vks"},
        {"empty sheet", QByteArray(), CalcOptions{}, "empty-sheet.vks"},
        // Rows 1 and 3 of the sheet are two lines of the file: row 3 fills row 2's placeholders.
        // The second line has an eighth field, which the extra cell does not take.
        {"rows 1 and 3, every option", dataFile(QStringLiteral("rows-1-and-3.vlt")),
         options(true, true, true), "rows-1-and-3.vks"},
    };
    // All cases share one template and one assertion, so the trace names the case a failure
    // belongs to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fillClickScript(script, c.tipFile, c.options, kTipFile).toUtf8(),
                  dataFile(QString::fromLatin1(c.golden)));
    }
}

TEST(ClickScriptTest, OptionPlaceholdersFollowTheirCheckBoxes) {
    const QString script = QStringLiteral("[DAUER] [FR] [DI] [DIFR]");
    struct Case {
        bool checkBox1, checkBox2, checkBox3;
        const char* filled;
    };
    // The table shows the mapping: [DAUER] follows CheckBox1, [DI] follows CheckBox2 and [FR]
    // follows CheckBox3. [DIFR] is JA only when boxes 2 and 3 are both set, as in false, true,
    // true giving "NEIN JA JA JA".
    const Case cases[] = {
        {false, false, false, "NEIN NEIN NEIN NEIN"}, {false, true, false, "NEIN NEIN JA NEIN"},
        {false, false, true, "NEIN JA NEIN NEIN"},    {false, true, true, "NEIN JA JA JA"},
        {true, false, false, "JA NEIN NEIN NEIN"},
    };
    for (const Case& c : cases) {
        // Empty tip bytes leave only the option placeholders to fill; streaming the three flags
        // names the failing row of the table.
        EXPECT_EQ(fillClickScript(script, {}, options(c.checkBox1, c.checkBox2, c.checkBox3), kTipFile),
                  QString::fromLatin1(c.filled))
            << c.checkBox1 << c.checkBox2 << c.checkBox3;
    }
}

TEST(ClickScriptTest, ShortLinesFillWhatTheyHold) {
    // A line with fewer commas: its last field is the extra cell, the fields between stay empty.
    EXPECT_EQ(fillClickScript(QStringLiteral("[Z1_1]|[Z2_1]|[S1_1]|[S2_1]|[Z1_2]|[S2_2]"), "3,9\n\n", {}, {}),
              QStringLiteral("3|||9||"));
    // Only rows 1..12 have placeholders: a thirteenth line fills nothing.
    EXPECT_EQ(
        fillClickScript(QStringLiteral("[Z1_12]|[Z1_13]"), QByteArray("7,,,,,,\n").repeated(13), {}, {}),
        QStringLiteral("7|[Z1_13]"));
}

TEST(ClickScriptTest, NamesFollowThePickerAndToday) {
    // From 2016-01-09 the expected name is the date seven days later, in a Tipps folder under the
    // given root.
    const QString tipFile = automaticTipFilePath(QStringLiteral("/p/"), QDate(2016, 1, 9));
    EXPECT_EQ(tipFile, QStringLiteral("/p/Tipps/20160116.vlt"));
    // The filled script keeps the tip file's folder but takes its name from the given date and its
    // extension .vks.
    EXPECT_EQ(filledScriptPath(tipFile, QDate(2017, 1, 20)), QStringLiteral("/p/Tipps/20170120.vks"));
}

TEST(ClickScriptTest, ToolArgumentsAreTheValuesAsTheyAre) {
    struct Case {
        ScriptParameters parameters;
        QStringList arguments;
    };
    // The arguments are "START", the script path, then the four values in order. The first and
    // third values, when empty, are sent as "0".
    const Case cases[] = {
        {{"0", "Login", "0", "pass"}, {"START", "/t/x.vks", "0", "Login", "0", "pass"}},
        // A cleared ZAHL goes as "0"; quotes and blanks stay inside their one argument.
        {{"", R"(Max "M" Muster)", "", R"(p" & rm -rf ~ ")"},
         {"START", "/t/x.vks", "0", R"(Max "M" Muster)", "0", R"(p" & rm -rf ~ ")"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toolArguments(QStringLiteral("/t/x.vks"), c.parameters), c.arguments);
    }
}

TEST(ClickScriptTest, ToolProgramIsLookedForInThePathFolderOrBesideTheProgram) {
    QTemporaryDir tool;
    QTemporaryDir program;
    const QString toolDir = tool.path();
    // Nothing exists yet in either folder, so no program is found.
    EXPECT_EQ(toolProgram(toolDir, program.path()), std::nullopt);
    test::writeBytes(toolDir + QStringLiteral("/Netzlauf.exe"), "x");
    EXPECT_EQ(toolProgram(toolDir, program.path()), toolDir + QStringLiteral("/Netzlauf.exe"));
    test::writeBytes(toolDir + QStringLiteral("/Netzlauf"), "x");
    // With both Netzlauf.exe and Netzlauf in the folder, the name without extension wins.
    EXPECT_EQ(toolProgram(toolDir, program.path()), toolDir + QStringLiteral("/Netzlauf"));
    // An empty setting: the program's own folder.
    EXPECT_EQ(toolProgram(QString(), program.path()), std::nullopt);
    test::writeBytes(program.path() + QStringLiteral("/Netzlauf"), "x");
    EXPECT_EQ(toolProgram(QString(), program.path()), program.path() + QStringLiteral("/Netzlauf"));
}

TEST(ClickScriptTest, ScriptsAreReadAsUtf8OrWindows1252) {
    // Valid UTF-8 is decoded as UTF-8.
    EXPECT_EQ(decodeScriptText("Gr\xc3\xbc\xc3\x9f"), QStringLiteral("Grüß"));
    // Bytes that are not valid UTF-8 are read as Windows-1252, where 0x80 is the euro sign.
    EXPECT_EQ(decodeScriptText("Gr\xfc\xdf \x80"), QStringLiteral("Grüß €"));
}

TEST(ScriptRefreshTest, OnlyHttpsOrLoopbackServicesAndPlainNamesAreAsked) {
    struct Case {
        const char* service;
        const char* script;
        const char* address; // empty: refused
    };
    const Case cases[] = {
        {"https://velmar.example/", "/s/Script/Lotto land.vks",
         "https://velmar.example/scripts/Lotto land.vks.txt"},
        {"https://velmar.example/dienst", "/s/Script/a.vks",
         "https://velmar.example/dienst/scripts/a.vks.txt"},
        {"http://127.0.0.1:8490/", "/s/Script/a.vks", "http://127.0.0.1:8490/scripts/a.vks.txt"},
        {"http://localhost:8490/", "/s/Script/a.vks", "http://localhost:8490/scripts/a.vks.txt"},
        {"http://[::1]:8490/", "/s/Script/a.vks", "http://[::1]:8490/scripts/a.vks.txt"},
        {"http://velmar.example/", "/s/Script/a.vks", ""},
        {"http://127.0.0.1.velmar.example/", "/s/Script/a.vks", ""},
        {"ftp://127.0.0.1/", "/s/Script/a.vks", ""},
        {"file:///etc/", "/s/Script/a.vks", ""},
        {"https://velmar.example/", "/s/Script/.hidden.vks", ""},
        {"https://velmar.example/", "/s/Script/a%2F..%2Fb.vks", ""},
        {"https://velmar.example/", "/s/Script/a?b.vks", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " " + c.script);
        const std::optional<QUrl> address =
            scriptRefreshAddress(QString::fromLatin1(c.service), QString::fromLatin1(c.script));
        // An empty expected address marks a case that must be refused.
        if (*c.address == '\0') {
            EXPECT_EQ(address, std::nullopt);
        } else {
            // ASSERT ends this case before the empty optional would be dereferenced.
            ASSERT_TRUE(address.has_value());
            EXPECT_EQ(address->toString(), QString::fromLatin1(c.address));
        }
    }
}

TEST(ScriptRefreshTest, OnlyTextUpTo256KiBIsAScript) {
    // Exactly 256 KiB is still accepted; one byte more is not.
    EXPECT_TRUE(isAcceptableScriptBody(QByteArray(256 * 1024, 'a')));
    EXPECT_TRUE(isAcceptableScriptBody("OPEN https://x.example/\r\nTYPE name Grüß\r\n"));
    EXPECT_FALSE(isAcceptableScriptBody(QByteArray(256 * 1024 + 1, 'a')));
    // The explicit length 6 keeps the NUL byte that a plain literal would cut off; a NUL refuses
    // the body.
    EXPECT_FALSE(isAcceptableScriptBody(QByteArray("OPEN\0x", 6)));
    // Invalid UTF-8 is refused here, although decodeScriptText would read the same bytes as
    // Windows-1252.
    EXPECT_FALSE(isAcceptableScriptBody("Gr\xfc\xdf"));
}

TEST(ScriptRefreshTest, OnlyScriptsDirectlyInTheScriptFolderAreRefreshed) {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Script"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    test::writeBytes(folder + QStringLiteral("/a.vks"), "x");
    test::writeBytes(folder + QStringLiteral("/sub/b.vks"), "x");
    test::writeBytes(home.filePath(QStringLiteral("outside.vks")), "x");
    // The link's name lies inside the folder but its target lies outside; the check must refuse
    // it.
    ASSERT_TRUE(
        QFile::link(home.filePath(QStringLiteral("outside.vks")), folder + QStringLiteral("/link.vks")));

    EXPECT_TRUE(isScriptInFolder(folder + QStringLiteral("/a.vks"), folder));
    // ".." is resolved before the check, and a folder given with a final slash still matches.
    EXPECT_TRUE(isScriptInFolder(folder + QStringLiteral("/sub/../a.vks"), folder + QStringLiteral("/")));
    EXPECT_FALSE(isScriptInFolder(folder + QStringLiteral("/sub/b.vks"), folder));
    EXPECT_FALSE(isScriptInFolder(folder + QStringLiteral("/../outside.vks"), folder));
    EXPECT_FALSE(isScriptInFolder(folder + QStringLiteral("/link.vks"), folder));
    // A file that does not exist is refused even though its path lies directly in the folder.
    EXPECT_FALSE(isScriptInFolder(folder + QStringLiteral("/missing.vks"), folder));
}

} // namespace
} // namespace kk
