// Saving, loading and printing the sheet from the tip page.
#include "WindowFixture.h"

#include "tips/TipFile.h"
#include "ui/TipPage.h"

#include <QDir>
#include <QFile>

namespace kk::test {
namespace {

// Returns an empty array for a file that cannot be opened, so a missing file simply fails the
// comparison.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TipFileWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        writeDatabase(databasePath(), januaryDraws());
        open();
        showActive();
    }
    // Paths are built as home() plus a file name, so Home is expected to end with a separator.
    QString home() const { return window->state().Home; }
};

TEST_F(TipFileWindowTest, SavesTheFilledRowsUnderTheNextDrawDay) {
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    // Row 1 begins with an empty box and is not saved, like the untouched rows.
    setRow(1, {"", "2", "3"});
    setRow(4, {"1", "2", "3", "4", "5", "26"});
    // The proposed name is the draw day after the one shown: Wednesday 11 January gives Saturday
    // 14 January, hence 20170114.vlt.
    setTargetDate(QDate(2017, 1, 11)); // a Wednesday
    const QString path = folder.filePath(QStringLiteral("mine.vlt"));
    platform.queueSaveFileName(path);
    click(QStringLiteral("SpeedButton15"));

    ASSERT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_EQ(platform.saveDialogs[0].fileName, QStringLiteral("20170114.vlt"));
    EXPECT_EQ(platform.saveDialogs[0].folder, home());
    EXPECT_EQ(platform.saveDialogs[0].defaultExtension, QStringLiteral("vlt"));
    // Only rows 0 and 4 are complete. Each value is followed by a comma, and each row ends in
    // CRLF.
    EXPECT_EQ(contents(path), QByteArray("5,12,33,47,69,7,\r\n1,2,3,4,5,26,\r\n"));

    // Saving again replaces the file without a question; a cancel writes nothing.
    setRow(0, {""});
    platform.queueSaveFileName(path);
    click(QStringLiteral("SpeedButton15"));
    EXPECT_EQ(contents(path), QByteArray("1,2,3,4,5,26,\r\n"));
    // An empty queued name stands for a cancelled dialog.
    platform.queueSaveFileName(QString());
    click(QStringLiteral("SpeedButton15"));
    EXPECT_EQ(contents(path), QByteArray("1,2,3,4,5,26,\r\n"));
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(TipFileWindowTest, LoadingFillsFromRowOneEmptiesTheRestAndGoesToDate) {
    // Every row is filled first, so rows the file leaves out must visibly be emptied.
    for (int row = 0; row < kSheetRows; ++row) {
        setRow(row, {"60", "61", "62", "63", "64", "1"});
    }
    window->tipPage()->setRowLocked(1, true);
    window->tipPage()->setRowLocked(6, true);
    const QString path = folder.filePath(QStringLiteral("20170114.vlt"));
    // Per the expected rows, the last value of a line lands in the seventh box and the earlier
    // ones fill from the first box. The value check turns 07 into 7 and drops 70.
    writeBytes(path, "3,9\r\n5,12,33,47,69,7\r\n07,70,1,2,3,4,5\r\n");
    // After loading, go to date moves to the first draw on or after this date: Tuesday 10 gives
    // Wednesday 11.
    setTargetDate(QDate(2017, 1, 10));
    platform.queueOpenFileName(path);
    click(QStringLiteral("SpeedButton16"));

    EXPECT_EQ(rowTexts(0), (QStringList{"3", "", "", "", "", "", "9"}));
    // The locked row is overwritten like any other; the sheet check then sorts the full row.
    EXPECT_EQ(rowTexts(1), (QStringList{"5", "12", "33", "47", "69", "", "7"}));
    EXPECT_EQ(rowTexts(2), (QStringList{"7", "", "1", "2", "3", "4", "5"}));
    // Locked row 6 is emptied like the rest.
    EXPECT_EQ(rowTexts(6), (QStringList{"", "", "", "", "", "", ""}));
    EXPECT_EQ(rowTexts(11), (QStringList{"", "", "", "", "", "", ""}));
    // Go to date ran: the draw of 11 January is shown.
    EXPECT_EQ(targetDate(), QDate(2017, 1, 11));

    // A cancel leaves the sheet as it is, and still goes to date.
    setTargetDate(QDate(2017, 1, 13));
    platform.queueOpenFileName(QString());
    click(QStringLiteral("SpeedButton16"));
    EXPECT_EQ(rowTexts(0), (QStringList{"3", "", "", "", "", "", "9"}));
    // Going to date from Friday 13 lands on Saturday 14.
    EXPECT_EQ(targetDate(), QDate(2017, 1, 14));
    // The next open dialog proposes the file chosen last.
    ASSERT_EQ(platform.openDialogs.size(), 2u);
    EXPECT_EQ(platform.openDialogs[1].fileName, path);
}

TEST_F(TipFileWindowTest, PrintingWritesTippTxtAndOpensIt) {
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    setRow(2, {"1", "2", "3", "4", "10", "26"});
    setTargetDate(QDate(2017, 1, 14)); // the Saturday draw
    // The header names 18.01.2017, the draw after the Saturday shown.
    click(QStringLiteral("SpeedButton5"));
    click(QStringLiteral("BitBtn7"));

    const QString path = home() + QStringLiteral("Tipp.txt");
    // The written list is handed to the platform exactly once to be opened.
    EXPECT_EQ(platform.documents, QStringList{path});
    EXPECT_EQ(contents(path),
              QStringLiteral("Velmars Lotto-Tipp für  18.01.2017\r\n"
                             "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
                             "\r\n"
                             " 1. Velmars Lotto-Tipp für :  5   12   33   47   69   Kronkugel:  7\r\n"
                             " 3.Velmars Lotto-Tipp für :  1    2    3    4   10   Kronkugel: 26\r\n")
                  .toUtf8());

    // A row without its bonus ball: the user is told which, and the old list stays.
    setRow(5, {"1", "2", "3", "4", "5", ""});
    click(QStringLiteral("BitBtn7"));
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].startsWith(QStringLiteral("Tipp 6 "))) << platform.errors[0].toStdString();
    EXPECT_TRUE(contents(path).contains("Kronkugel: 26"));
    EXPECT_EQ(platform.documents.size(), 1);
}

TEST_F(TipFileWindowTest, PrintingSaysWhereTheListIsWhenNoProgramOpensIt) {
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    // The fake platform reports that no program opened the document.
    platform.setOpenSucceeds(false);
    click(QStringLiteral("BitBtn7"));
    const QString path = home() + QStringLiteral("Tipp.txt");
    EXPECT_TRUE(contents(path).contains("Kronkugel:  7"));
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].contains(QDir::toNativeSeparators(path))) << platform.errors[0].toStdString();
    EXPECT_TRUE(platform.errors[0].contains(QStringLiteral("nicht geöffnet"))) << platform.errors[0].toStdString();
    // The status bar shows the same message as the error.
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel2")), platform.errors[0]);
}

TEST_F(TipFileWindowTest, ARowThatRepeatsANumberIsNeitherPrintedNorHandedOver) {
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    setRow(3, {"8", "8", "20", "30", "40", "7"});
    const QString expected = QStringLiteral("Tipp 4 enthält die Zahl 8 mehrfach");
    // Printing, the basket and the online hand-over all refuse the row. Sheet row 3 is named as
    // "Tipp 4".
    for (const char* button : {"BitBtn7", "Warenkorb", "OnlineTipp"}) {
        SCOPED_TRACE(button);
        // Records are cleared before each button, so the counts belong to that button alone.
        platform.clearRecords();
        click(QString::fromLatin1(button));
        ASSERT_EQ(platform.errors.size(), 1);
        EXPECT_TRUE(platform.errors[0].startsWith(expected)) << platform.errors[0].toStdString();
        EXPECT_TRUE(platform.documents.isEmpty());
        EXPECT_TRUE(platform.urls.isEmpty());
        EXPECT_TRUE(platform.programs.empty());
    }
    // Nothing was written for the printer or the hand-over.
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("Tipp.txt")));
    // No Tipps folder was created for the hand-over.
    EXPECT_FALSE(QDir(home() + QStringLiteral("Tipps")).exists());
}

} // namespace
} // namespace kk::test
