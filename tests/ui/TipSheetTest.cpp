#include "WindowFixture.h"

#include "app/Folders.h"
#include "check/HitCheck.h"
#include "ui/TipPage.h"

using namespace kk;
using namespace kk::test;

namespace {

using TipSheetTest = WindowTest;

const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

QColor background(const QLineEdit* box) {
    return box->palette().color(QPalette::Base);
}

TEST_F(TipSheetTest, EveryChangeOfABoxPassesTheValueCheck) {
    open();
    struct Case {
        int column;
        const char* typed;
        const char* shown;
    };
    // Typed key by key: the check runs after every key, so an invalid intermediate text is lost
    // ("-" alone is no number, so "-3" ends as "3"; "1x" is no number either).
    const std::vector<Case> typed = {
        {0, "70", ""}, {0, "69", "69"}, {0, "0", ""},  {0, "-3", "3"},        {0, "x", ""},
        {0, " ", ""},  {0, "007", "7"}, {4, "1x", ""}, {kBonusBox, "27", ""}, {kBonusBox, "26", "26"},
    };
    for (const Case& c : typed) {
        QLineEdit* target = box(2, c.column);
        target->clear();
        QTest::keyClicks(target, QString::fromLatin1(c.typed));
        EXPECT_EQ(target->text(), QString::fromLatin1(c.shown)) << c.column << " typed " << c.typed;
    }
    // Texts set by code (pasting, loading, generation) go through the same check, the hidden
    // extra cell included.
    const std::vector<Case> set = {
        {0, "007", "7"},         {1, "+7", "7"},       {2, "70", ""},          {3, "-3", ""},
        {4, " 5", "5"},          {4, "5 ", ""},        {kBonusBox, "07", "7"}, {kExtraBox, "27", ""},
        {kExtraBox, "26", "26"}, {kExtraBox, "0", ""}, {0, "0069", "69"},
    };
    for (const Case& c : set) {
        QLineEdit* target = box(11, c.column);
        target->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(target->text(), QString::fromLatin1(c.shown)) << c.column << " set " << c.typed;
    }
}

TEST_F(TipSheetTest, ClearingSkipsLockedRowsExactly) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    for (int r = 0; r < kSheetRows; ++r) {
        setRow(r, {"3", "9", QString::number(20 + r), "50", "61", "7", "2"});
    }
    click(QStringLiteral("SpeedButton7")); // 11.01.17: 3 9 17 50 61, KK 7
    ASSERT_EQ(hitLabel(4)->text(), QStringLiteral("4 + KK"));

    for (int row : {1, 4}) {
        QTest::mouseClick(rowLabel(row), Qt::LeftButton);
        EXPECT_TRUE(w.isRowLocked(row));
        EXPECT_EQ(rowLabel(row)->palette().color(QPalette::WindowText), kRed);
    }
    // Two clicks give the lock back.
    QTest::mouseClick(rowLabel(7), Qt::LeftButton);
    QTest::mouseClick(rowLabel(7), Qt::LeftButton);
    EXPECT_FALSE(w.isRowLocked(7));
    EXPECT_NE(rowLabel(7)->palette().color(QPalette::WindowText), kRed);

    const Sheet before = w.tipPage()->sheet();
    click(QStringLiteral("SpeedButton11"));
    const Sheet after = w.tipPage()->sheet();
    for (int r = 0; r < kSheetRows; ++r) {
        const SheetRow& row = after[static_cast<std::size_t>(r)];
        if (r == 1 || r == 4) {
            EXPECT_EQ(row, before[static_cast<std::size_t>(r)]) << "locked row " << r + 1;
            continue;
        }
        for (int c = 0; c < kBoxesPerRow; ++c) {
            EXPECT_EQ(row.boxes[static_cast<std::size_t>(c)], QString()) << r << "/" << c;
            EXPECT_EQ(background(box(r, c)), background(box(r, kExtraBox)));
            EXPECT_EQ(row.colours[static_cast<std::size_t>(c)], BoxColour::Window);
        }
        EXPECT_EQ(row.hitLabel, QString());
        EXPECT_EQ(row.sumLabel, QString());
    }
    EXPECT_EQ(background(box(1, 0)), kLime);
    EXPECT_EQ(background(box(1, kBonusBox)), kRed);
    EXPECT_EQ(platform.sounds.size(), 12) << "clearing runs no check";
}

TEST_F(TipSheetTest, AThemeInTheColoursOfLocksAndHitsLocksAndColoursNothing) {
    // Red text and lime boxes are what a locked row and a hit look like; on a desktop whose theme
    // uses them, the rows still are what the page made them.
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    setRow(0, {"3", "9", "1", "2", "4", "7"});
    setRow(1, {"3", "9", "17", "2", "4", "8"});
    setRow(2, {"10", "11", "12", "13", "14", "1"});
    click(QStringLiteral("SpeedButton7")); // 11.01.17: 3 9 17 50 61, KK 7
    w.tipPage()->setRowLocked(1, true);
    const Sheet checked = w.tipPage()->sheet();
    ASSERT_EQ(checked[0].colours[2], BoxColour::Lime); // 1 2 3 4 9: the 3 is a hit
    ASSERT_EQ(checked[2].hitColour, LabelColour::Black);

    QPalette loud = w.palette();
    loud.setColor(QPalette::WindowText, kRed);
    loud.setColor(QPalette::Base, kLime);
    w.setPalette(loud);
    ASSERT_EQ(rowLabel(0)->palette().color(QPalette::WindowText), kRed);
    ASSERT_EQ(background(box(2, 0)), kLime);

    for (int r = 0; r < kSheetRows; ++r) {
        EXPECT_EQ(w.isRowLocked(r), r == 1) << "row " << r + 1;
    }
    EXPECT_EQ(w.tipPage()->sheet(), checked);

    click(QStringLiteral("SpeedButton11"));
    const Sheet cleared = w.tipPage()->sheet();
    EXPECT_EQ(cleared[1], checked[1]);
    for (int r : {0, 2, 3}) {
        const SheetRow& row = cleared[static_cast<std::size_t>(r)];
        EXPECT_EQ(row.boxes[0], QString()) << "row " << r + 1;
        EXPECT_EQ(row.colours, (std::array<BoxColour, kBoxesPerRow>{})) << "row " << r + 1;
    }
}

TEST_F(TipSheetTest, LeavingABoxSortsAndChecksTheRow) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    setTargetDate(QDate(2017, 1, 11)); // 3 9 17 50 61, KK 7
    showActive();
    ASSERT_EQ(dateFromDayNumber(w.state().Datum1), QDate(2017, 1, 11));
    EXPECT_TRUE(platform.sounds.isEmpty());

    const QStringList numbers = {"17", "3", "44", "9", "60"};
    for (int c = 0; c < 5; ++c) {
        box(0, c)->setFocus();
        QTest::keyClicks(box(0, c), numbers[c]);
    }
    // Still in the last box: nothing has been checked with the row complete yet.
    EXPECT_EQ(box(0, 0)->text(), QStringLiteral("17"));
    box(0, kBonusBox)->setFocus();
    ASSERT_TRUE(box(0, kBonusBox)->hasFocus());

    EXPECT_EQ(rowTexts(0), QStringList({"3", "9", "17", "44", "60", "", ""}));
    const std::vector<QColor> colours = {kLime, kLime, kLime, background(box(0, kExtraBox)),
                                         background(box(0, kExtraBox))};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(background(box(0, c)), colours[static_cast<std::size_t>(c)]) << c;
    }
    EXPECT_EQ(hitLabel(0)->text(), QStringLiteral("3"));
    EXPECT_EQ(hitLabel(0)->palette().color(QPalette::WindowText), kRed);
    EXPECT_EQ(sumLabel(0)->text(), QStringLiteral("133"));
    EXPECT_EQ(w.state().hits.Gewinn, 3);
    EXPECT_EQ(w.state().statistik[3][0], 1);
    // Three hits are a good row: the sound is played from the resource folder.
    EXPECT_EQ(platform.sounds, QStringList({resourceFolder(folder.path()) + QStringLiteral("yippee.wav")}));

    // With the check switched off, leaving a box changes nothing.
    w.state().sortieren = false;
    box(1, 0)->setFocus();
    for (int c = 0; c < 5; ++c) {
        box(1, c)->setText(numbers[c]);
    }
    box(1, 4)->setFocus();
    box(2, 0)->setFocus();
    EXPECT_EQ(rowTexts(1), QStringList({"17", "3", "44", "9", "60", "", ""}));
    EXPECT_EQ(hitLabel(1)->text(), QString());
    EXPECT_EQ(platform.sounds.size(), 1);
}

TEST_F(TipSheetTest, HitLabelsFollowTheDrawAndPlayForGoodRows) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    // Against 11.01.17: 3 9 17 50 61, KK 7.
    setRow(0, {"3", "9", "1", "2", "4", "7"});  // two hits and the bonus ball
    setRow(1, {"3", "9", "17", "2", "4", "8"}); // three hits
    setRow(2, {"3", "9", "1", "2", "4", "8"});  // two hits
    setRow(3, {"3", "9", "", "2", "4", "7"});   // incomplete: unchecked
    sumLabel(3)->setText(QStringLiteral("99"));
    setRow(4, {"3", "9", "17", "50", "1"}); // four hits, no bonus ball
    click(QStringLiteral("SpeedButton7"));
    ASSERT_EQ(dateFromDayNumber(w.state().Datum1), QDate(2017, 1, 11));

    struct Expect {
        const char* hits;
        bool red;
    };
    const std::vector<Expect> expected = {
        {"2 + KK", true}, {"3", true}, {"2", false}, {"", false}, {"4", true}};
    for (int r = 0; r < 5; ++r) {
        const Expect& e = expected[static_cast<std::size_t>(r)];
        EXPECT_EQ(hitLabel(r)->text(), QString::fromLatin1(e.hits)) << "row " << r + 1;
        if (*e.hits) {
            EXPECT_EQ(hitLabel(r)->palette().color(QPalette::WindowText) == kRed, e.red) << "row " << r + 1;
        }
    }
    EXPECT_EQ(background(box(0, kBonusBox)), kRed);
    // An incomplete row has no row sum: the 99 it showed before would be false.
    EXPECT_EQ(sumLabel(3)->text(), QString());
    EXPECT_EQ(background(box(3, 0)), background(box(3, kExtraBox)));
    EXPECT_EQ(platform.sounds.size(), 3);
    EXPECT_EQ(w.Komplettcheck(), 400);

    // A label that is not red takes the theme's text colour, so a dark desktop shows it too.
    QPalette dark = w.palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    w.setPalette(dark);
    EXPECT_EQ(hitLabel(2)->palette().color(QPalette::WindowText), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(hitLabel(1)->palette().color(QPalette::WindowText), kRed);
    w.Komplettcheck();
    EXPECT_EQ(hitLabel(2)->palette().color(QPalette::WindowText), QColor(0xEE, 0xEE, 0xEE));
}

TEST_F(TipSheetTest, RecordsThatAreNoDrawAreNeitherShownNorChecked) {
    // Records written by other programs, or random bytes, may hold zeros, bytes beyond the game's
    // range or the same number several times: damaged, never shown, checked or counted. The one
    // real draw among them is.
    writeDatabase(databasePath(), {
                                      draw(QDate(2017, 1, 7), {0, 255, 7, 7, 7}, 255, 0),
                                      draw(QDate(2017, 1, 11), {5, 5, 5, 5, 5}, 0, 255),
                                      draw(QDate(2017, 1, 14), {0, 0, 0, 0, 0}, 0, 0),
                                      draw(QDate(2017, 1, 18), {5, 6, 7, 8, 9}, 1, 2),
                                  });
    TForm1& w = open();
    setRow(0, {"5", "5", "5", "5", "5", "1"});
    setRow(1, {"7", "7", "7", "7", "7", "26"});
    for (const char* button :
         {"SpeedButton6", "SpeedButton7", "SpeedButton7", "SpeedButton6", "SpeedButton5"}) {
        click(QString::fromLatin1(button));
    }
    setTargetDate(QDate(2017, 1, 7));
    click(QStringLiteral("SpeedButton5"));
    // Shown: the draw of 18 January, the first real one on or after the date picked.
    EXPECT_EQ(text(QStringLiteral("Label13")), QStringLiteral("Quersumme: 35"));
    // Each drawn number counts once, however often the row holds it.
    EXPECT_EQ(hitLabel(0)->text(), QStringLiteral("1 + KK"));
    EXPECT_EQ(hitLabel(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(w.state().statistik[1][1], 1);
    EXPECT_EQ(w.state().statistik[1][0], 1);
}

TEST_F(TipSheetTest, ARepeatedNumberIsMarkedAndCountedOnce) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    // Against 11.01.17: 3 9 17 50 61, KK 7.
    setRow(0, {"17", "17", "17", "17", "17", "7"});
    setRow(1, {"3", "9", "17", "50", "61", "8"});
    click(QStringLiteral("SpeedButton7"));
    ASSERT_EQ(dateFromDayNumber(w.state().Datum1), QDate(2017, 1, 11));

    EXPECT_EQ(hitLabel(0)->text(), QStringLiteral("1 + KK"));
    EXPECT_EQ(background(box(0, 0)), kLime);
    EXPECT_TRUE(box(0, 0)->toolTip().isEmpty());
    for (int c = 1; c < 5; ++c) {
        const QColor warning = background(box(0, c));
        EXPECT_NE(warning, kLime) << c;
        EXPECT_NE(warning, kRed) << c;
        EXPECT_NE(warning, background(box(2, c))) << c;
        EXPECT_EQ(box(0, c)->toolTip(), QStringLiteral("Zahl doppelt")) << c;
    }
    EXPECT_EQ(hitLabel(1)->text(), QStringLiteral("5"));
    EXPECT_EQ(w.Komplettcheck(), 500);

    // Mended, the row loses its marks at the next check.
    setRow(0, {"17", "18", "19", "20", "21", "7"});
    w.Komplettcheck();
    EXPECT_EQ(hitLabel(0)->text(), QStringLiteral("1 + KK"));
    EXPECT_EQ(background(box(0, 1)), background(box(2, 1)));
    EXPECT_TRUE(box(0, 1)->toolTip().isEmpty());
}

} // namespace
