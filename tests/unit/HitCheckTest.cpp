/*
 * Checks the hit rules. Zettelcheck compares one row of seven box texts with an eight-number draw
 * and returns per-position hits, a hit count and bonus flags. Komplettcheck runs that check over a
 * whole sheet, rewrites each row in place (sorted boxes, sum, hit label, colours) and returns the
 * best row, a hit statistic and the last result. firstRepeatedNumber finds the first row that
 * holds a number twice. kDraw is shared by most cases: positions 0 to 4 hold the drawn numbers,
 * and positions 6 and 7 hold KK and KF. A randomized test holds the numeric core to a plain
 * reference rule.
 */
#include "check/HitCheck.h"

#include "ReferenceHitCheck.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Texts = std::array<QString, 7>;

// Copies the strings into the boxes from the first one on; boxes past the end of the list keep a
// default QString.
Texts texts(std::initializer_list<const char*> values) {
    Texts t;
    std::size_t i = 0;
    for (const char* v : values) {
        t[i++] = QString::fromLatin1(v);
    }
    return t;
}

// Drawn: 3 9 17 44 60, KK 7, KF 2.
const std::array<int, 8> kDraw = {3, 9, 17, 44, 60, 0, 7, 2};

// Only the boxes are set; labels and colours stay at their defaults, so each test sees exactly
// what the check writes.
kk::SheetRow row(std::initializer_list<const char*> values) {
    kk::SheetRow r;
    r.boxes = texts(values);
    return r;
}

TEST(Zettelcheck, CountsEachDrawnNumberOnce) {
    // Worked example: against 3 9 17 44 60, the boxes 3, 17 and 60 at positions 0, 2 and 4 hit, so
    // Gewinn is 3. Box 5 holds 7, the KK, so Zusatz is set, while Super stays false.
    const kk::HitResult hits = kk::Zettelcheck(texts({"3", "10", "17", "20", "60", "7", "4"}), kDraw);
    EXPECT_EQ(hits.Gewinn, 3);
    EXPECT_EQ(hits.Treffer, (std::array<bool, 5>{true, false, true, false, true}));
    EXPECT_TRUE(hits.Zusatz);
    EXPECT_FALSE(hits.Super);

    // A tip that repeats a drawn number hits once, at its first box.
    const kk::HitResult repeatedTip = kk::Zettelcheck(texts({"9", "9", "9", "1", "2", "", ""}), kDraw);
    // Only the first 9 is counted, so position 0 is the only true flag; 1 and 2 are not among the
    // five drawn numbers.
    EXPECT_EQ(repeatedTip.Gewinn, 1);
    EXPECT_EQ(repeatedTip.Treffer, (std::array<bool, 5>{true, false, false, false, false}));
    // Five boxes of 32 against a draw holding 32 once give one hit, not five.
    EXPECT_EQ(kk::Zettelcheck(texts({"32", "32", "32", "32", "32", "7", ""}), {32, 1, 2, 3, 4, 0, 7, 0}).Gewinn,
              1);
    // A draw that repeats a number (damaged data) offers it once to each tip number.
    EXPECT_EQ(kk::Zettelcheck(texts({"5", "5", "5", "5", "5", "1", ""}), {5, 5, 5, 5, 5, 0, 1, 0}).Gewinn, 1);
    // One 7 in the tip against 7 drawn five times is one hit.
    EXPECT_EQ(kk::Zettelcheck(texts({"7", "8", "9", "10", "11", "", ""}), {7, 7, 7, 7, 7, 0, 1, 0}).Gewinn, 1);
}

TEST(Zettelcheck, StopsSilentlyAtTheFirstTextThatIsNoNumber) {
    // Position 1 (3) is compared with fields 1 and 2 before the empty third field ends the check;
    // field 2 repeats field 1 and does not hit again.
    const kk::HitResult partial = kk::Zettelcheck(texts({"3", "3", "", "44", "60", "7", ""}), kDraw);
    // Because the check ends at the empty third box, 44 and 60 behind it and the 7 in the bonus
    // box are never looked at, so Zusatz is false although 7 is the KK.
    EXPECT_EQ(partial.Gewinn, 1);
    EXPECT_FALSE(partial.Zusatz);

    const kk::HitResult noBonus = kk::Zettelcheck(texts({"3", "9", "17", "44", "60", "", ""}), kDraw);
    // All five tip numbers hit; the empty bonus box only means no Zusatz, and no failure is
    // reported for it.
    EXPECT_EQ(noBonus.Gewinn, 5);
    EXPECT_FALSE(noBonus.Zusatz);
}

// The numeric core must give the plain rule's result for any texts: numbers in and out of range,
// repeats, empty boxes and texts that are no number at every place, against draws with repeats.
TEST(Zettelcheck, NumericCoreAgreesWithThePlainRuleOnRandomRows) {
    // A fixed seed makes every run see the same 20000 rows, so the round printed by a failing
    // assertion can be replayed.
    std::mt19937 random(20261212);
    const std::array<QString, 8> odd = {"", "x", " ", "-", "+", "1x", "99999999999", " 7"};
    auto pick = [&random](int lowest, int highest) {
        return std::uniform_int_distribution<int>(lowest, highest)(random);
    };
    for (int round = 0; round < 20000; ++round) {
        std::array<int, 8> zahl{};
        // Draw values come from 0 to 12, the same small range as most tip values, so hits, zeros
        // and repeats on both sides occur often.
        for (std::size_t p = 0; p < 8; ++p) {
            zahl[p] = pick(0, 12);
        }
        Texts row;
        for (std::size_t i = 0; i < row.size(); ++i) {
            // One box in ten gets an odd text, one in ten a number from -3 to 300 that mostly
            // misses the draw, and the other eight in ten a number from 0 to 12.
            const int kind = pick(0, 9);
            row[i] = kind == 0 ? odd[static_cast<std::size_t>(pick(0, 7))]
                               : QString::number(kind == 1 ? pick(-3, 300) : pick(0, 12));
        }
        const kk::HitResult expected = kk::test::referenceZettelcheck(row, zahl);
        // Both entry points must match the reference: the text overload and the overload that
        // takes the numbers produced by tipNumbers.
        ASSERT_EQ(kk::Zettelcheck(row, zahl), expected) << round;
        ASSERT_EQ(kk::Zettelcheck(kk::tipNumbers(row), zahl), expected) << round;
    }
}

TEST(Komplettcheck, SortsSumsColoursAndLabelsEachRow) {
    kk::Sheet sheet;
    sheet[0] = row({"17", "3", "44", "9", "60", "", ""});  // five hits, no bonus
    sheet[1] = row({"3", "9", "20", "21", "22", "7", ""}); // two hits and KK
    sheet[2] = row({"1", "3", "9", "17", "23", "8", ""});  // three hits
    sheet[3] = row({"1", "2", "3", "9", "30", "8", ""});   // two hits
    // Worked example: row 0 sorts to 3 9 17 44 60, sums to 133 and hits all five. Row 1 hits 3 and
    // 9 and its bonus box holds the KK 7, so its label reads "2 + KK".
    const kk::SheetCheckResult result = kk::Komplettcheck(sheet, kDraw, true);

    using C = kk::BoxColour;
    EXPECT_EQ(sheet[0].boxes, texts({"3", "9", "17", "44", "60", "", ""}));
    EXPECT_EQ(sheet[0].sumLabel, QStringLiteral("133"));
    EXPECT_EQ(sheet[0].hitLabel, QStringLiteral("5"));
    EXPECT_EQ(sheet[0].colours,
              (std::array<C, 7>{C::Lime, C::Lime, C::Lime, C::Lime, C::Lime, C::Window, C::Window}));
    EXPECT_EQ(sheet[0].hitColour, kk::LabelColour::Red);

    EXPECT_EQ(sheet[1].hitLabel, QStringLiteral("2 + KK"));
    EXPECT_EQ(sheet[1].hitColour, kk::LabelColour::Red);
    // A bonus box that matches the KK is coloured Red, not Lime.
    EXPECT_EQ(sheet[1].colours[kk::kBonusBox], C::Red);

    EXPECT_EQ(sheet[2].hitLabel, QStringLiteral("3"));
    EXPECT_EQ(sheet[2].hitColour, kk::LabelColour::Red);

    EXPECT_EQ(sheet[3].hitLabel, QStringLiteral("2"));
    // Row 0 (five hits), row 1 (two plus KK) and row 2 (three hits) get a red label; row 3, two
    // hits without KK, stays black. goodRows counts exactly the three red rows.
    EXPECT_EQ(sheet[3].hitColour, kk::LabelColour::Black);

    // best reads as hits times 100 plus one for the KK: 500 here for five hits, and 301 and 101 in
    // the tests below.
    EXPECT_EQ(result.best, 500);
    EXPECT_EQ(result.goodRows, 3);
    kk::Statistik expected{};
    // Statistik is indexed first by hits, then by whether the KK hit; each checked row adds one to
    // its cell.
    expected[5][0] = 1;
    expected[2][1] = 1;
    expected[3][0] = 1;
    expected[2][0] = 1;
    // The eight empty rows are unchecked and not counted.
    EXPECT_EQ(result.statistik, expected);
    ASSERT_TRUE(result.last.has_value());
    // last is the result of the last row checked, row 3 with two hits.
    EXPECT_EQ(result.last->Gewinn, 2);
}

TEST(Komplettcheck, BestRowComparesByHitsBeforeBonus) {
    kk::Sheet sheet;
    sheet[0] = row({"3", "9", "17", "20", "21", "7", ""}); // 301
    sheet[5] = row({"3", "9", "17", "44", "21", "1", ""}); // 400
    // Row 0 has three hits plus KK (301) and row 5 has four hits without it (400); the larger
    // value wins, so one more hit outweighs the bonus.
    EXPECT_EQ(kk::Komplettcheck(sheet, kDraw, true).best, 400);
}

TEST(Komplettcheck, AnIncompleteRowIsShownUncheckedWithoutASum) {
    kk::Sheet sheet;
    sheet[0] = row({"3", "9", "", "44", "60", "7", "1"});
    sheet[0].sumLabel = QStringLiteral("old sum");
    sheet[0].hitLabel = QStringLiteral("4");
    sheet[0].colours.fill(kk::BoxColour::Lime);
    sheet[1] = row({"44", "3", "1", "2", "5", "", ""});
    // Row 0 has an empty third box, so its boxes stay unsorted and its stale labels and colours
    // are cleared, yet row 1 is still checked.
    const kk::SheetCheckResult result = kk::Komplettcheck(sheet, kDraw, true);

    EXPECT_EQ(sheet[0].boxes, texts({"3", "9", "", "44", "60", "7", "1"}));
    // The sum of the complete row it was before would be false now.
    EXPECT_TRUE(sheet[0].sumLabel.isEmpty());
    EXPECT_TRUE(sheet[0].hitLabel.isEmpty());
    for (kk::BoxColour c : sheet[0].colours) {
        EXPECT_EQ(c, kk::BoxColour::Window);
    }
    // Row 1 sorts to 1 2 3 5 44 and hits 3 and 44, giving label 2 and best 200.
    EXPECT_EQ(sheet[1].boxes[0], QStringLiteral("1"));
    EXPECT_EQ(sheet[1].hitLabel, QStringLiteral("2"));
    EXPECT_EQ(result.best, 200);
}

TEST(Komplettcheck, DoesNothingWhileSortingIsOff) {
    kk::Sheet sheet;
    sheet[0] = row({"17", "3", "44", "9", "60", "7", ""});
    const kk::Sheet before = sheet;
    // With sorting off, the sheet comes back unchanged and the result keeps its zero defaults.
    const kk::SheetCheckResult result = kk::Komplettcheck(sheet, kDraw, false);
    EXPECT_EQ(sheet, before);
    EXPECT_EQ(result.best, 0);
    EXPECT_EQ(result.statistik, kk::Statistik{});
    EXPECT_FALSE(result.last.has_value());
}

TEST(Komplettcheck, ARepeatedNumberHitsOnceAndItsRepeatsAreMarked) {
    kk::Sheet sheet;
    sheet[0] = row({"32", "32", "32", "32", "32", "7", ""});
    sheet[1] = row({"60", "3", "9", "60", "17", "1", ""});
    sheet[2] = row({"3", "9", "17", "44", "60", "7", ""});
    const kk::SheetCheckResult result = kk::Komplettcheck(sheet, {32, 1, 2, 3, 4, 0, 7, 0}, true);
    // Against a draw holding 32 once and KK 7, the first 32 is the hit and the four later 32s are
    // coloured Repeated instead of Lime. best is 101: one hit plus the KK.
    EXPECT_EQ(sheet[0].hitLabel, QStringLiteral("1 + KK"));
    EXPECT_EQ(sheet[0].colours[0], kk::BoxColour::Lime);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(sheet[0].colours[i], kk::BoxColour::Repeated) << i;
    }
    EXPECT_EQ(result.best, 101);

    // Sorted first, so the repeat is the second of the two boxes holding 60; 3 hits once.
    const kk::SheetCheckResult second = kk::Komplettcheck(sheet, kDraw, true);
    EXPECT_EQ(sheet[1].boxes[3], QStringLiteral("60"));
    EXPECT_EQ(sheet[1].hitLabel, QStringLiteral("4"));
    EXPECT_EQ(sheet[1].colours,
              (std::array<kk::BoxColour, 7>{kk::BoxColour::Lime, kk::BoxColour::Lime, kk::BoxColour::Lime,
                                            kk::BoxColour::Lime, kk::BoxColour::Repeated, kk::BoxColour::Window,
                                            kk::BoxColour::Window}));
    EXPECT_EQ(second.statistik[5][1], 1);
    EXPECT_EQ(second.statistik[4][0], 1);

    // A draw entered as 7 7 7 7 7 gives a row holding one 7 a single hit.
    kk::Sheet one;
    one[0] = row({"7", "20", "30", "40", "50", "", ""});
    // The draw repeats 7 five times; the row holds 7 once and scores one hit, with no KK because
    // its bonus box is empty.
    kk::Komplettcheck(one, {7, 7, 7, 7, 7, 0, 1, 0}, true);
    EXPECT_EQ(one[0].hitLabel, QStringLiteral("1"));
}

TEST(FirstRepeatedNumber, NamesTheFirstRowHoldingANumberTwice) {
    kk::Sheet sheet;
    sheet[0] = row({"1", "2", "3", "4", "5", "6", ""});
    sheet[1] = row({"", "", "", "", "", "", ""});
    sheet[2] = row({"9", "", "x", "", "", "", ""});
    // Rows 0 to 2 hold no number twice; empty boxes and the text x are not counted as repeats.
    EXPECT_EQ(kk::firstRepeatedNumber(sheet), std::nullopt);
    sheet[3] = row({"12", "", "40", "12", "", "", ""});
    sheet[4] = row({"5", "5", "5", "5", "5", "", ""});
    // Row index 3 is reported as 4 with the number 12; row 4 repeats 5 as well but comes later.
    // The text built from the result names the row as Tipp 4 and contains the number.
    EXPECT_EQ(kk::firstRepeatedNumber(sheet), (kk::RepeatedNumber{4, 12}));
    EXPECT_TRUE(kk::repeatedNumberText({4, 12}).contains(QStringLiteral("Tipp 4")));
    EXPECT_TRUE(kk::repeatedNumberText({4, 12}).contains(QStringLiteral("12")));
}

} // namespace
