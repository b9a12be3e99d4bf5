// Tip files and the printable list, to the character: golden files in tests/data/tips.
#include "DrawFixtures.h"

#include "base/BoxValue.h"
#include "base/MessageTable.h"
#include "tips/PrintList.h"
#include "tips/TipFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kk {
namespace {

QByteArray golden(const QString& name) {
    QFile file(QStringLiteral(KK_TEST_DATA_DIR "/tips/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

SheetRow row(const QStringList& texts) {
    SheetRow r;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        r.boxes[static_cast<std::size_t>(i)] = texts[i];
    }
    return r;
}

std::array<QString, kBoxesPerRow> boxes(const QStringList& texts) {
    return row(texts).boxes;
}

TEST(TipFileTest, SavesFilledRowsAndLoadsThemFromRowOneDown) {
    Sheet sheet;
    sheet[0] = row({"5", "12", "33", "47", "69", "7", ""});
    sheet[1] = row({"1", "2", "3", "4", "5", "26", "3"});
    sheet[4] = row({"60", "9", "", "", "", "", ""});
    // A row whose first box is empty is not saved, whatever its other boxes hold.
    sheet[6] = row({"", "2", "3", "4", "5", "6", ""});
    EXPECT_EQ(tipFileText(sheet), golden(QStringLiteral("rows-1-2-5.vlt")));

    const Sheet loaded = sheetFromTipFile(golden(QStringLiteral("rows-1-2-5.vlt")));
    EXPECT_EQ(loaded[0].boxes, sheet[0].boxes);
    EXPECT_EQ(loaded[1].boxes, sheet[1].boxes);
    EXPECT_EQ(loaded[2].boxes, sheet[4].boxes);
    for (std::size_t r = 3; r < loaded.size(); ++r) {
        EXPECT_EQ(loaded[r].boxes, SheetRow{}.boxes) << "row " << r + 1;
    }
    EXPECT_EQ(tipFileText(Sheet{}), QByteArray());
}

TEST(TipFileTest, SplitsALineAsTheSheetReadsIt) {
    struct Case {
        QByteArray line;
        QStringList boxes;
    };
    const Case cases[] = {
        {"3,9", {"3", "", "", "", "", "", "9"}},
        {"5,12,33,47,69,7", {"5", "12", "33", "47", "69", "", "7"}},
        {"5,12,33,47,69,7,", {"5", "12", "33", "47", "69", "7", ""}},
        {"5,12,33,47,69,7,3", {"5", "12", "33", "47", "69", "7", "3"}},
        {"07,70,+8, 9,0,27,26", {"7", "", "8", "9", "", "", "26"}},
        // Everything after the sixth comma is the extra cell, which then holds no number.
        {"1,2,3,4,5,6,7,8", {"1", "2", "3", "4", "5", "6", ""}},
        {",,,,,,", {"", "", "", "", "", "", ""}},
        {"x,\xff,3,4", {"", "", "3", "", "", "", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const Sheet sheet = sheetFromTipFile(c.line + "\r\n");
        EXPECT_EQ(sheet[0].boxes, boxes(c.boxes));
        EXPECT_EQ(sheet[1].boxes, SheetRow{}.boxes);
    }
    EXPECT_EQ(splitTipFile("1,2,3,4,5,6,7,8\n")[0][kExtraBox], QStringLiteral("7,8"));
    // Lines may end in LF alone; a NUL byte is just another character of its field.
    EXPECT_EQ(sheetFromTipFile("1,2,3,4,5,6,7\n8,9,10,11,12,13,14")[1].boxes,
              boxes({"8", "9", "10", "11", "12", "13", "14"}));
    EXPECT_EQ(sheetFromTipFile(QByteArray("1,2\0,3", 6))[0].boxes, boxes({"1", "", "", "", "", "", "3"}));
}

TEST(TipFileTest, HostileFilesLeaveASaneSheet) {
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 37) % 256);
    }
    const QByteArray inputs[] = {
        QByteArray(3'000'000, '7'), QByteArray("1,2,3,4,5,6,7\n").repeated(5000),  binary,
        QByteArray(100'000, ','),   QByteArray(100'000, '\n') + "1,2,3,4,5,6,7\n",
    };
    for (const QByteArray& input : inputs) {
        const Sheet sheet = sheetFromTipFile(input);
        for (const SheetRow& r : sheet) {
            for (std::size_t box = 0; box < kBoxesPerRow; ++box) {
                EXPECT_EQ(checkedBoxText(r.boxes[box], box < kBonusBox ? kMainMax : kBonusMax), r.boxes[box]);
            }
        }
    }
    // Thousands of lines: twelve rows, the rest is ignored.
    EXPECT_EQ(sheetFromTipFile(inputs[1])[11].boxes, boxes({"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(sheetFromTipFile(inputs[4])[0].boxes, SheetRow{}.boxes);
}

TEST(TipFileTest, ReadsAndReplacesFiles) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("20160120.vlt"));
    writeFileAtomically(path, "old contents that are longer\r\n");
    writeFileAtomically(path, "1,2,3,4,5,6,\r\n");
    EXPECT_EQ(readTipFile(path), QByteArray("1,2,3,4,5,6,\r\n"));
    // Only the first mebibyte of a huge file is read.
    writeFileAtomically(path, QByteArray(kTipFileReadLimit + 10, '1'));
    EXPECT_EQ(readTipFile(path).size(), kTipFileReadLimit);

    EXPECT_THROW(readTipFile(folder.filePath(QStringLiteral("missing.vlt"))), TipFileError);
    // A file that cannot be written leaves what stood there.
    EXPECT_THROW(writeFileAtomically(folder.path(), "x"), FileError);
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
    EXPECT_THROW(writeFileAtomically(folder.filePath(QStringLiteral("no/such/folder.vlt")), "x"), FileError);
}

TEST(TipFileTest, OffersTheNextDrawDayAsName) {
    EXPECT_EQ(offeredTipFileName(QDate(2016, 1, 13)), QStringLiteral("20160116.vlt")); // Wednesday
    EXPECT_EQ(offeredTipFileName(QDate(2016, 1, 16)), QStringLiteral("20160120.vlt")); // Saturday
    EXPECT_EQ(offeredTipFileName(QDate(2016, 1, 18)), QStringLiteral("20160122.vlt")); // Monday
}

// ---- The printable list ----------------------------------------------------------------------

QByteArray printed(const Sheet& sheet, const QDate& draw, const QDate& picker,
                   const QStringList& messages = defaultMessageTable()) {
    const auto list = printList(sheet, draw, picker, messages);
    EXPECT_TRUE(std::holds_alternative<QByteArray>(list));
    return std::holds_alternative<QByteArray>(list) ? std::get<QByteArray>(list) : QByteArray();
}

TEST(PrintListTest, PrintsTheHeaderAndEveryFilledRow) {
    EXPECT_EQ(printed(Sheet{}, QDate(2016, 1, 16), QDate(2016, 1, 16)),
              golden(QStringLiteral("print-empty.txt")));

    Sheet sheet;
    for (std::size_t r = 0; r < sheet.size(); ++r) {
        sheet[r] = row({"5", "12", "33", "47", "69", "7", "3"});
    }
    sheet[4] = row({"", "1", "2", "3", "4", "5", ""}); // not printed: no first number
    sheet[9] = row({"1", "2", "3", "4", "10", "26", ""});
    const QByteArray full = printed(sheet, QDate(2016, 1, 13), QDate(2016, 1, 13));
    EXPECT_EQ(full, golden(QStringLiteral("print-full.txt")));

    const QList<QByteArray> lines = full.split('\n');
    EXPECT_EQ(lines[0], QStringLiteral("Velmars Lotto-Tipp für  16.01.2016\r").toUtf8());
    EXPECT_EQ(lines[1], QByteArray(46, '~') + '\r');
    EXPECT_EQ(lines[3],
              QByteArray(" 1. Velmars Lotto-Tipp f\xc3\xbcr :  5   12   33   47   69   Kronkugel:  7\r"));
    EXPECT_EQ(lines[5],
              QByteArray(" 3.Velmars Lotto-Tipp f\xc3\xbcr :  5   12   33   47   69   Kronkugel:  7\r"));

    // Saturday's draw: the next one is four days on.
    EXPECT_TRUE(printed(sheet, QDate(2016, 1, 16), QDate(2016, 1, 16))
                    .startsWith(QStringLiteral("Velmars Lotto-Tipp für  20.01.2016\r\n").toUtf8()));
}

TEST(PrintListTest, AnotherTitleChangesHeaderAndRowsAlike) {
    QStringList messages = defaultMessageTable();
    messages[28] = QStringLiteral("Kronkugel tip for ");
    Sheet sheet;
    sheet[0] = row({"5", "12", "33", "47", "69", "7", ""});
    EXPECT_EQ(printed(sheet, QDate(2016, 1, 16), QDate(2016, 1, 16), messages),
              QByteArray("Kronkugel tip for  20.01.2016\r\n" + QByteArray(46, '~') +
                         "\r\n\r\n 1. Kronkugel tip for :  5   12   33   47   69   Kronkugel:  7\r\n"));
}

TEST(PrintListTest, ARowWithoutItsBonusBallIsNamed) {
    Sheet sheet;
    sheet[0] = row({"5", "12", "33", "47", "69", "7", ""});
    sheet[3] = row({"5", "12", "33", "47", "69", "", ""});
    const auto list = printList(sheet, QDate(2016, 1, 16), QDate(2016, 1, 16), defaultMessageTable());
    ASSERT_TRUE(std::holds_alternative<IncompleteRow>(list));
    EXPECT_EQ(std::get<IncompleteRow>(list).row, 4);
    EXPECT_TRUE(incompleteRowText(IncompleteRow{4}).startsWith(QStringLiteral("Tipp 4 ")));
}

// The rows a printout shows, wherever it goes: what the text list prints, as numbers.
TEST(PrintListTest, TheTipListHoldsTheRowsTheTextPrints) {
    Sheet sheet;
    sheet[0] = row({"5", "12", "33", "47", "69", "7", "3"});
    sheet[1] = row({"", "1", "2"});
    sheet[2] = row({"01", "2", "3", "4", "10", "26", ""});
    const auto list = tipList(sheet, QDate(2016, 1, 13), QDate(2016, 1, 13), defaultMessageTable());
    ASSERT_TRUE(std::holds_alternative<TipList>(list));
    const TipList& tips = std::get<TipList>(list);
    EXPECT_EQ(tips.drawDay, QDate(2016, 1, 16));
    EXPECT_EQ(tips.title, defaultMessageTable()[28]);
    EXPECT_EQ(tips.rows, (std::vector<PrintedRow>{{1, {5, 12, 33, 47, 69, 7}}, {3, {1, 2, 3, 4, 10, 26}}}));
    EXPECT_EQ(printListText(tips), printed(sheet, QDate(2016, 1, 13), QDate(2016, 1, 13)));

    sheet[5] = row({"8", "8", "20", "30", "40", "7"});
    EXPECT_EQ(std::get<RepeatedNumber>(tipList(sheet, QDate(2016, 1, 13), QDate(2016, 1, 13),
                                               defaultMessageTable())),
              (RepeatedNumber{6, 8}));
}

} // namespace
} // namespace kk
