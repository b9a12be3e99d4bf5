/*
 * Tests smaller core pieces: the message table against a golden file, the names of the sheet's
 * controls, the web-address and printable-text filters, and the folder rules for portable and
 * installed copies, including the one-time copy of sample scripts. It also covers settings
 * defaults and the synthetic draw history. The folder tests build their trees in temporary folders
 * and restore the process-wide state they change afterwards: QStandardPaths test mode, the
 * file-size limit and the SIGXFSZ handler.
 */
#include "app/Folders.h"
#include "app/Settings.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "base/PrintableText.h"
#include "base/SheetLayout.h"
#include "base/WebAddress.h"
#include "draws/SyntheticHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

// Every row against the golden table, so a shifted, dropped or retyped row (a lost blank at the
// end of a text included) shows up by its number.
TEST(MessageTable, MatchesTheGoldenTableRowByRow) {
    QFile golden(QStringLiteral(KK_TEST_DATA_DIR "/message-table.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList expected;
    for (const QString& line : QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'))) {
        // Golden lines have the form n|text|, with n counting from 0; blank lines and lines
        // starting with # are skipped.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // The closing bar marks where the text ends, so trailing blanks of a message survive in
        // the golden file and are compared too.
        ASSERT_TRUE(bar > 0 && line.endsWith(QLatin1Char('|'))) << line.toStdString();
        // The number must equal the count read so far, so a skipped or doubled row fails at its
        // own line.
        ASSERT_EQ(line.left(bar).toInt(), expected.size()) << line.toStdString();
        expected << line.mid(bar + 1, line.size() - bar - 2);
    }
    ASSERT_EQ(expected.size(), kk::kDesignMessageRows);
    const QStringList& table = kk::defaultMessageTable();
    // The table's size is checked against kMessageRows, but only its first kDesignMessageRows rows
    // are compared with the golden file.
    ASSERT_EQ(table.size(), kk::kMessageRows);
    for (int row = 0; row < kk::kDesignMessageRows; ++row) {
        EXPECT_EQ(table[row], expected[row]) << "row " << row;
    }
    // Two rows are also looked up through their msg names, which catches a name that points at the
    // wrong row.
    EXPECT_EQ(table[kk::msg::Quersumme], QStringLiteral("Quersumme"));
    EXPECT_EQ(table[kk::msg::Stoppen], QStringLiteral("Stoppen"));
}

TEST(SheetLayout, NamesEveryRowOnce) {
    const auto& rows = kk::sheetRowNames();
    EXPECT_EQ(rows[0].label, QStringLiteral("Label28"));
    EXPECT_EQ(rows[6].boxes[0], QStringLiteral("Edit43"));
    EXPECT_EQ(rows[8].boxes[4], QStringLiteral("Edit60"));
    EXPECT_EQ(rows[9].label, QStringLiteral("Label61"));
    EXPECT_EQ(rows[11].boxes[kk::kBonusBox], QStringLiteral("Edit79"));
    EXPECT_EQ(rows[11].boxes[kk::kExtraBox], QStringLiteral("Edit104"));
    EXPECT_EQ(rows[11].hitLabel, QStringLiteral("Label70"));
    EXPECT_EQ(rows[11].sumLabel, QStringLiteral("Label72"));
    // Captions count from 1, so row index 9 is the tenth tip.
    EXPECT_EQ(kk::rowCaption(9), QStringLiteral("10. Tipp"));

    QSet<QString> names;
    for (const auto& r : rows) {
        names << r.label << r.hitLabel << r.sumLabel << r.editButton;
        for (const QString& b : r.boxes) {
            names << b;
        }
    }
    // Twelve rows of four names plus seven boxes give 132 names; a set of that size means no name
    // occurs twice.
    EXPECT_EQ(names.size(), 12 * 11);
}

TEST(WebAddress, AcceptsOnlyHttpAndHttpsAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"https://kronkugel.velmar.example/", true},
        {"http://www.example.org/page?x=1", true},
        {" HTTPS://Example.org ", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"xterm -e rm", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& [text, ok] : cases) {
        // Only http and https addresses with a host pass, with the scheme in any case and blanks
        // around it allowed. Other schemes, paths, commands and a bare scheme are refused.
        EXPECT_EQ(kk::webAddress(QString::fromLatin1(text)).has_value(), ok) << text;
    }
}

TEST(PrintableText, KeepsLinesAndTabsAndEscapesEveryOtherControlAndDirectionCharacter) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("503 Service Unavailable"), QStringLiteral("503 Service Unavailable")},
        {QStringLiteral("two\nlines\tand a tab\r\nand CR LF"),
         QStringLiteral("two\nlines\tand a tab\r\nand CR LF")},
        {QStringLiteral("\x1b]0;owned\x07title"), QStringLiteral("\\x1b]0;owned\\x07title")},
        {QStringLiteral("back\rover\bspace\x7f"), QStringLiteral("back\\x0dover\\x08space\\x7f")},
        {QString(QChar(0x00)) + QStringLiteral("nul at the end\r"),
         QStringLiteral("\\x00nul at the end\\x0d")},
        {QString(QChar(0x9b)) + QStringLiteral("31m C1") + QChar(0x85) + QChar(0x80) + QChar(0x9f),
         QStringLiteral("\\x9b31m C1\\x85\\x80\\x9f")},
        {QStringLiteral("Gr\u00fc\u00dfe, \u4e2d\u6587 \u00a0\u00a9"),
         QStringLiteral("Gr\u00fc\u00dfe, \u4e2d\u6587 \u00a0\u00a9")},
        // Direction controls turn what follows around: "exe.txt" would show as "txt.exe".
        {QStringLiteral("\u202etxt.exe"), QStringLiteral("\\u202etxt.exe")},
        {QStringLiteral("a\u061cb\u200ec\u200fd"), QStringLiteral("a\\u061cb\\u200ec\\u200fd")},
        {QStringLiteral("\u202a\u202b\u202c\u202d"), QStringLiteral("\\u202a\\u202b\\u202c\\u202d")},
        {QStringLiteral("\u2066\u2067\u2068\u2069"), QStringLiteral("\\u2066\\u2067\\u2068\\u2069")},
        // Their neighbours are ordinary text.
        {QStringLiteral("\u200d\u2028\u2065\u206a\u2029\u061b"),
         QStringLiteral("\u200d\u2028\u2065\u206a\u2029\u061b")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kk::printableText(c.in), c.out) << c.in.toStdString();
    }
}

TEST(Folders, HomeEndsInOneSlash) {
    // A slash is added only when none is there, so the root stays a single slash.
    EXPECT_EQ(kk::withTrailingSlash(QStringLiteral("/opt/kk")), QStringLiteral("/opt/kk/"));
    EXPECT_EQ(kk::withTrailingSlash(QStringLiteral("/opt/kk/")), QStringLiteral("/opt/kk/"));
    EXPECT_EQ(kk::withTrailingSlash(QStringLiteral("/")), QStringLiteral("/"));
    QTemporaryDir dir;
    // A temporary folder without any installed layout is a portable copy, whose home is the folder
    // itself.
    EXPECT_EQ(kk::homeFolder(dir.path()), dir.path() + QLatin1Char('/'));
}

namespace {

// Creates the parent folders and an empty file; returns void so that ASSERT_TRUE can be used.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// A portable copy (the build tree) keeps everything beside the program; an installed copy finds
// its resources and helpers through bin/../share and bin/../libexec and keeps the user's files in
// the user's data folder, even when it could write to its program folder (as root can).
TEST(Folders, PortableAndInstalledCopiesFindTheirFolders) {
    // Test mode points QStandardPaths at a test location, so the installed case does not create
    // the real user data folder; it is switched off at the end.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir portable;
    touch(portable.filePath(QStringLiteral("yippee.wav")));
    const QString portableDir = portable.path() + QLatin1Char('/');
    // yippee.wav beside the program marks the portable copy: home, resources and helpers all
    // resolve to the program folder.
    EXPECT_FALSE(kk::isInstalledCopy(portable.path()));
    EXPECT_EQ(kk::homeFolder(portable.path()), portableDir);
    EXPECT_EQ(kk::resourceFolder(portable.path()), portableDir);
    EXPECT_EQ(kk::helperFolder(portable.path()), portableDir);

    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    touch(prefix.filePath(QStringLiteral("share/kronkugel/yippee.wav")));
    // bin is writable, so the installed verdict comes from share/kronkugel holding the sound, not
    // from whether the program folder can be written.
    ASSERT_TRUE(QFileInfo(bin).isWritable());
    EXPECT_TRUE(kk::isInstalledCopy(bin));
    EXPECT_EQ(kk::resourceFolder(bin), prefix.filePath(QStringLiteral("share/kronkugel/")));
    EXPECT_EQ(kk::helperFolder(bin), prefix.filePath(QStringLiteral("libexec/kronkugel/")));
    EXPECT_EQ(kk::homeFolder(bin),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/'));
    // homeFolder leaves the data folder in place as a directory.
    EXPECT_TRUE(QFileInfo(kk::homeFolder(bin)).isDir());

    // A copy whose sound is gone is still a portable one, not an install somewhere else.
    QTemporaryDir bare;
    // With the sound nowhere, the copy counts as portable and its resources are beside the
    // program.
    EXPECT_FALSE(kk::isInstalledCopy(bare.path()));
    EXPECT_EQ(kk::resourceFolder(bare.path()), bare.path() + QLatin1Char('/'));
    QStandardPaths::setTestModeEnabled(false);
}

// A new data folder gets the shipped sample scripts once; afterwards the user's Script folder is
// the user's: deleted or edited scripts are not brought back.
TEST(Folders, SampleScriptsAreCopiedIntoANewHomeOnce) {
    QTemporaryDir resources;
    QTemporaryDir home;
    const QString shipped = resources.path() + QStringLiteral("/");
    const QString user = home.path() + QStringLiteral("/");
    touch(shipped + QStringLiteral("Script/Lottoland.vks"));
    touch(shipped + QStringLiteral("Script/Other.vks"));
    touch(shipped + QStringLiteral("Script/notes.txt"));

    // Success returns an empty string; only the .vks files are copied, and notes.txt stays behind.
    EXPECT_EQ(kk::provideSampleScripts(shipped, user), QString());
    EXPECT_EQ(QDir(user + QStringLiteral("Script")).entryList(QDir::Files),
              QStringList({QStringLiteral("Lottoland.vks"), QStringLiteral("Other.vks")}));

    ASSERT_TRUE(QFile::remove(user + QStringLiteral("Script/Other.vks")));
    // Even with nothing copied, the call still reports success as empty text.
    EXPECT_EQ(kk::provideSampleScripts(shipped, user), QString());
    EXPECT_EQ(QDir(user + QStringLiteral("Script")).entryList(QDir::Files),
              QStringList({QStringLiteral("Lottoland.vks")}));

    // The portable copy: resources and home are one folder, nothing is copied onto itself.
    EXPECT_EQ(kk::provideSampleScripts(shipped, shipped), QString());
    EXPECT_EQ(QDir(shipped + QStringLiteral("Script")).entryList(QDir::Files).size(), 3);
}

// A copy that fails half-way leaves no Script folder behind, so the next start tries again rather
// than finding an empty folder it must not touch; the failure is told.
TEST(Folders, AFailedCopyOfTheSampleScriptsLeavesNothingAndSaysSo) {
    QTemporaryDir resources;
    QTemporaryDir home;
    const QString shipped = resources.path() + QStringLiteral("/");
    const QString user = home.path() + QStringLiteral("/");
    touch(shipped + QStringLiteral("Script/Lottoland.vks"));
    QFile large(shipped + QStringLiteral("Script/Large.vks"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write(QByteArray(64 * 1024, 'x'));
    large.close();

    // A disk that fills up during the copy, even for root: no file of this process may grow past
    // 16 KiB for a moment (EFBIG instead of the signal).
    rlimit saved{};
    // Saves the limits so they can be restored right after the copy; only the soft limit is
    // lowered, which any process may do within its hard limit.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // previousHandler is kept so that the signal disposition can be put back after the copy.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // Lottoland.vks is empty and fits, but Large.vks at 64 KiB cannot be written under the 16 KiB
    // limit.
    const QString failure = kk::provideSampleScripts(shipped, user);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The failure text names the script that could not be copied.
    EXPECT_NE(failure.indexOf(QLatin1String("Large.vks")), -1) << failure.toStdString();
    // The home folder must be empty, without even a hidden partial file.
    EXPECT_EQ(QDir(user).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // With the limit lifted, the retry copies both scripts and leaves nothing else in the home
    // folder.
    EXPECT_EQ(kk::provideSampleScripts(shipped, user), QString());
    EXPECT_EQ(QDir(user + QStringLiteral("Script")).entryList(QDir::Files),
              (QStringList{QStringLiteral("Large.vks"), QStringLiteral("Lottoland.vks")}));
    EXPECT_EQ(QDir(user).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Script")});
}

TEST(Settings, FallsBackToTheSchemaDefault) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    // The ini file does not exist yet, so productPage comes from the schema default.
    kk::Settings settings(ini);
    EXPECT_EQ(settings.productPage(), QStringLiteral("https://kronkugel.velmar.example/"));
    settings.setValue("ProductPage", QStringLiteral("https://example.org/kk"));
    // A second Settings on the same file sees the stored value, so setValue reaches the file.
    EXPECT_EQ(kk::Settings(ini).productPage(), QStringLiteral("https://example.org/kk"));
}

TEST(SyntheticHistory, DrawsOnWednesdaysAndSaturdaysRepeatably) {
    const QDate until(2001, 12, 31);
    // The seed fixes the numbers: the same seed repeats the history exactly, and another seed
    // changes it.
    const std::vector<kk::TZiehung> history = kk::syntheticHistory(42, until);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(kk::dateFromDayNumber(history.front().Datum), QDate(1997, 11, 8));
    int count = 0;
    // Counting every Wednesday and Saturday from the first draw through until, together with the
    // strictly rising dates, proves exactly one draw on each such day.
    for (QDate d(1997, 11, 8); d <= until; d = d.addDays(1)) {
        count += (d.dayOfWeek() == Qt::Wednesday || d.dayOfWeek() == Qt::Saturday) ? 1 : 0;
    }
    EXPECT_EQ(static_cast<int>(history.size()), count);
    for (std::size_t i = 0; i < history.size(); ++i) {
        const kk::TZiehung& r = history[i];
        const QDate d = kk::dateFromDayNumber(r.Datum);
        ASSERT_TRUE(d.dayOfWeek() == Qt::Wednesday || d.dayOfWeek() == Qt::Saturday) << i;
        if (i > 0) {
            ASSERT_GT(r.Datum, history[i - 1].Datum);
        }
        // Each draw has five strictly ascending numbers from 1 to 69, 0 at position 5, and a
        // number from 1 to 26 at position 6.
        for (std::size_t k = 0; k < 5; ++k) {
            ASSERT_GE(r.Zahlen[k], 1);
            ASSERT_LE(r.Zahlen[k], 69);
            if (k > 0) {
                ASSERT_LT(r.Zahlen[k - 1], r.Zahlen[k]);
            }
        }
        ASSERT_EQ(r.Zahlen[5], 0);
        ASSERT_GE(r.Zahlen[6], 1);
        ASSERT_LE(r.Zahlen[6], 26);
    }
    EXPECT_EQ(kk::syntheticHistory(42, until), history);
    EXPECT_NE(kk::syntheticHistory(43, until), history);
    // An end day before the first draw gives an empty history.
    EXPECT_TRUE(kk::syntheticHistory(1, QDate(1997, 11, 7)).empty());
}

} // namespace
