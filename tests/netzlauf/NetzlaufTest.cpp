// The stand-in automation tool, run as the hand-over starts it: a process with an argument list.
#include "DrawFixtures.h"

#include "submit/ClickScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kk {
namespace {

// The exit status and both output streams of one run of the tool.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

ToolRun netzlauf(const QStringList& arguments) {
    QProcess process;
    // KK_NETZLAUF_PROGRAM is set by the build; the arguments reach the tool as separate items,
    // with no shell in between, so quotes inside them arrive unchanged.
    process.start(QStringLiteral(KK_NETZLAUF_PROGRAM), arguments);
    // A run still going after 30 seconds fails this check, but whatever it wrote so far is still
    // returned.
    EXPECT_TRUE(process.waitForFinished(30000)) << process.errorString().toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing log fails the comparisons and the
    // test goes on.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class NetzlaufTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    /// The shipped sample script, filled with `tipFile`.
    QString filledSample(const QByteArray& tipFile) const {
        // The sample script from the source tree, filled with the rows of the tip file, default
        // CalcOptions and the path of a tip file to attach, is written into the test's own folder.
        const QString filled = path(QStringLiteral("20170120.vks"));
        test::writeBytes(
            filled, fillClickScript(readClickScript(QStringLiteral(KK_SOURCE_DIR "/Script/Lottoland.vks")),
                                    tipFile, CalcOptions{}, path(QStringLiteral("20160116.vlt")))
                        .toUtf8());
        return filled;
    }
    QTemporaryDir folder;
};

TEST_F(NetzlaufTest, LogsEveryStepAndTheRowsButNeverThePassword) {
    const QString script = filledSample("5,12,33,47,69,7,\r\n1,2,3,4,5,26,3\r\n");
    // Quotes of both kinds in the password check that masking works whatever the quoting.
    const QString password = QStringLiteral(R"(ge "heim" 'pw')");
    // The four arguments after the script are logged as ZAHL1, TEXT1, ZAHL2 and TEXT2, the last
    // one masked as ****.
    const ToolRun run = netzlauf({"START", script, "0", R"(Max "M" Muster)", "7", password});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    const QString log = QString::fromUtf8(contents(script + QStringLiteral(".log")));
    // Everything logged goes to standard output too; the log file sits beside the script with .log
    // added.
    EXPECT_EQ(run.out, log);
    EXPECT_TRUE(log.contains(QStringLiteral("ZAHL1=0 TEXT1=Max \"M\" Muster ZAHL2=7 TEXT2=****\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("step 2: TYPE kunde Max \"M\" Muster\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("step 3: TYPE passwort ****\n")));
    // Each ROW step shows the row as filled and as handed over; the third row is all empty, so it
    // gets no "row 3" line and only two rows count.
    EXPECT_TRUE(log.contains(QStringLiteral("step 6: ROW 1: 5,12,33,47,69,7,\n  row 1: 5,12,33,47,69,7,\n"
                                            "step 7: ROW 2: 1,2,3,4,5,26,3\n  row 2: 1,2,3,4,5,26,3\n"
                                            "step 8: ROW 3: ,,,,,,\nstep 9:")));
    EXPECT_TRUE(log.contains(QStringLiteral("ATTACH ") + path(QStringLiteral("20160116.vlt"))));
    EXPECT_TRUE(log.endsWith(QStringLiteral("2 row(s) handed over\n"))) << log.toStdString();
    // No part of the password may appear in the log or on standard error.
    EXPECT_FALSE(log.contains(QStringLiteral("heim")));
    EXPECT_FALSE(run.err.contains(QStringLiteral("heim")));
}

TEST_F(NetzlaufTest, RefusesABadCommandAMissingScriptAndAnUnfilledPlaceholder) {
    const QString filled = filledSample({});
    const QString unfilled = path(QStringLiteral("unfilled.vks"));
    test::writeBytes(unfilled, "OPEN https://x.example/\r\nROW 11: 1,2,[Z3_11],4,5,6,\r\n");
    struct Case {
        QStringList arguments;
        int status;
        const char* error;
    };
    // Five or seven arguments and an unknown command are usage errors with status 2; a missing
    // script or a placeholder left unfilled stops the run with status 1 and is named in the error.
    const Case cases[] = {
        {{"START", filled, "0", "Login", "0"}, 2, "usage"},
        {{"START", filled, "0", "Login", "0", "pass", "x"}, 2, "usage"},
        {{"RUN", filled, "0", "Login", "0", "pass"}, 2, "usage"},
        {{"START", path(QStringLiteral("missing.vks")), "0", "Login", "0", "pass"}, 1, "missing.vks"},
        {{"START", unfilled, "0", "Login", "0", "pass"}, 1, "[Z3_11]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = netzlauf(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QLatin1String(c.error))) << run.err.toStdString();
    }
    // A refused script leaves no log file beside it.
    EXPECT_FALSE(QFile::exists(unfilled + QStringLiteral(".log")));
}

} // namespace
} // namespace kk

int main(int argc, char** argv) {
    // Qt's application object exists before any test runs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
