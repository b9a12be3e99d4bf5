// "print --pdf": the page of the tip list as a PDF, run through the built program, as only main()
// gives the command the graphical application object it paints with. The PDF is read back with
// pdftotext.
#include "DrawFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using kk::test::draw;

struct ProgramRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

class PrintPdfCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        db = path(QStringLiteral("small.dat"));
        kk::test::writeDatabase(db, {draw(QDate(2017, 1, 4), {1, 2, 4, 8, 16}, 9, 4),
                                     draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5, 2)});
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString tips(const QString& name, const QByteArray& bytes) const {
        kk::test::writeBytes(path(name), bytes);
        return path(name);
    }

    // The program as a user starts it, on a desktop whose display cannot be reached: whatever
    // platform the environment names, printing needs none.
    ProgramRun program(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KK_CLI_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QStringList print(const QString& tipFile, const QString& pdf) const {
        return {"print", "--tips", tipFile, "--db", db, "--date", "2017-01-06", "--pdf", pdf};
    }

    QString db;
    QTemporaryDir m_dir;
};

// The text of a PDF, each run of blanks and line ends made one blank.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral(KK_PDFTOTEXT), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

TEST_F(PrintPdfCliTest, ThePdfShowsTheDrawDayAndEveryPrintedRow) {
    const QString sheet =
        tips(QStringLiteral("sheet.vlt"), "5,12,33,47,69,7,\r\n,1,2\r\n1,2,3,4,10,26,3\r\n");
    const QString pdf = path(QStringLiteral("Tipps.pdf"));
    const ProgramRun run = program(print(sheet, pdf) << QStringLiteral("--json"));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(answer, (QJsonObject{{"pdf", pdf}, {"rows", 2}})) << run.out.toStdString();

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // The draw of Saturday 7 January: the rows are for Wednesday the 11th. Row 2 has no first
    // number and is not printed; each row keeps its place on the sheet.
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Velmars Lotto-Tipp für 11.01.2017"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zahlen KK"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1. 5 12 33 47 69 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3. 1 2 3 4 10 26"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2. "))) << text.toStdString();

    // Plain output says where the PDF went; the file is replaced.
    const ProgramRun again = program(print(sheet, pdf));
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, "wrote 2 rows to " + pdf.toUtf8() + '\n');
}

// What the text list refuses, the PDF refuses alike; a target that cannot be written is an error,
// never a success, and leaves nothing behind.
TEST_F(PrintPdfCliTest, RefusedRowsAndUnwritableTargetsWriteNoPdf) {
    const QString good = tips(QStringLiteral("good.vlt"), "5,12,33,47,69,7,\r\n");
    const QString pipe = path(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.pdf"))));
    const QString blocked = tips(QStringLiteral("plain-file"), "x");
    struct Case {
        const char* what;
        QString tips;
        QString pdf;
        int status;
        QString error;
    };
    const Case cases[] = {
        {"a row without its bonus ball",
         tips(QStringLiteral("incomplete.vlt"), "5,12,33,47,69,7,\r\n1,2,3,4,5\r\n"),
         path(QStringLiteral("a.pdf")), 2, QStringLiteral("Line 2 cannot be printed")},
        {"a number twice", tips(QStringLiteral("twice.vlt"), "8,8,20,30,40,7,\r\n"),
         path(QStringLiteral("b.pdf")), 1, QStringLiteral("8")},
        {"a missing folder", good, path(QStringLiteral("missing/c.pdf")), 1, QStringLiteral("missing/c.pdf")},
        {"below a file", good, blocked + QStringLiteral("/d.pdf"), 1, QStringLiteral("plain-file/d.pdf")},
        {"a folder", good, path(QStringLiteral("folder.pdf")), 1, QStringLiteral("folder.pdf")},
        {"a named pipe nobody reads", good, pipe, 1, QStringLiteral("pipe.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = program(print(c.tips, c.pdf));
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith("kronkugel-cli: ")) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.error)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo(c.pdf).isFile());
    }
    // Nothing was left beside the targets either (no temporary file).
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

} // namespace
