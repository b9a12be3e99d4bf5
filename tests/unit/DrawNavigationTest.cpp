/*
 * Exercises the navigation over a draw file: the one-line text of a draw in each wording, the sum
 * line, stepping forwards and back, jumping to a date, and how missing, empty, torn or damaged
 * files and records are handled. The fixture writes the records into a temporary file and drives
 * stepDraw and goToDate against one ShownDraw, so each call starts from the state the previous
 * call left. Expected lines are fixed German texts, so they depend on the kGerman locale for
 * weekday names and date order.
 */
#include "draws/DrawNavigation.h"
#include "DrawFixtures.h"
#include "base/DayNumber.h"
#include "draws/DrawFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

using kk::test::day;
using kk::test::draw;

// German weekday abbreviations ("Sa", "Mi") in every expected line come from this locale; the C
// locale at the end of the first test gives "Sat" instead.
const QLocale kGerman(QLocale::German, QLocale::Germany);

TEST(DrawLine, WordsEachWayOfChoosingADraw) {
    // Slots 0 to 4 hold the main numbers and slots 6 and 7 appear as KK and KF in the text; slot 5
    // appears in none of the expected lines.
    const std::array<int, 8> zahl = {3, 11, 37, 52, 69, 0, 5, 2};
    const double sat = day(2017, 1, 7);
    struct Case {
        kk::DrawLineStyle style;
        const char* line;
    };
    const Case cases[] = {
        {kk::DrawLineStyle::Step, "Sa 07.01.17    3  11  37  52  69   KK: 5 KF: 2"},
        {kk::DrawLineStyle::GotoFirst, "Sa 07.01.17     3  11  37  52  69 KK:5 KF:2"},
        {kk::DrawLineStyle::GotoLater, "Sa 07.01.17    3  11  37  52  69 KK:5 KF:2"},
        {kk::DrawLineStyle::GotoEnd, "Sa 07.01.17    3  11  37  52  69   KK: 5 KF: 2"},
        {kk::DrawLineStyle::Update, "Sa 07.01.17     3  11  37  52  69"},
        {kk::DrawLineStyle::Search, "Sa 07.01.17    3  11  37  52  69  KK: 5     KF: 2"},
    };
    for (const Case& c : cases) {
        // Each style spaces the same draw differently, and Update leaves out KK and KF entirely,
        // so the strings have to match character for character.
        EXPECT_EQ(kk::drawLine(sat, zahl, c.style, kGerman), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(kk::drawDateText(sat, QLocale::c()), QStringLiteral("Sat 07.01.17"));
    // A NaN day number cannot be turned into a date, and formatting it throws instead of producing
    // text.
    EXPECT_THROW(kk::drawDateText(std::numeric_limits<double>::quiet_NaN(), kGerman), kk::DrawDateError);
}

TEST(DrawLine, SumCountsOnlyTheFiveMainNumbers) {
    // Only the first five numbers are added, 1+2+3+4+5 = 15; the 99, 26 and 11 in the later slots
    // are ignored.
    EXPECT_EQ(kk::sumLine({1, 2, 3, 4, 5, 99, 26, 11}, QStringLiteral("Quersumme")),
              QStringLiteral("Quersumme: 15"));
}

class NavigationTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The path lies inside the temporary directory, so each test gets its own file, and that file
    // disappears with the fixture.
    kk::NavigationContext context{dir.filePath(QStringLiteral("Kronkugel.dat")), kGerman,
                                  QStringLiteral("Quersumme")};
    kk::ShownDraw shown;
    // This date is passed to every step; the first test checks that stepping copies it into
    // aktDatum unchanged.
    const double start = day(2015, 10, 10);

    // Three draws: Wed 1.1.2020, Sat 4.1.2020, Wed 8.1.2020.
    void writeThree() {
        kk::test::writeDatabase(context.path, {draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1),
                                               draw(QDate(2020, 1, 4), {10, 20, 30, 40, 50}, 2),
                                               draw(QDate(2020, 1, 8), {5, 15, 25, 35, 45}, 3)});
    }
    // Each step updates the shared shown draw in place, so successive calls continue from the last
    // position.
    kk::NavigationResult step(int s) { return kk::stepDraw(shown, s, start, context); }
};

TEST_F(NavigationTest, StepsStopAtBothEnds) {
    writeThree();
    // Stepping back from the default position 0 stays on the first draw instead of going below
    // zero.
    step(-1);
    EXPECT_EQ(shown.Position, 0);
    EXPECT_EQ(shown.Datum1, day(2020, 1, 1));
    EXPECT_EQ(shown.aktDatum, start);
    EXPECT_EQ(shown.sumLine, QStringLiteral("Quersumme: 15"));

    step(+1);
    step(+1);
    EXPECT_EQ(shown.Position, 2);
    EXPECT_EQ(shown.Zahl, (std::array<int, 8>{5, 15, 25, 35, 45, 0, 3, 2}));
    EXPECT_EQ(shown.drawLine, QStringLiteral("Mi 08.01.20    5  15  25  35  45   KK: 3 KF: 2"));
    // A step past the last draw keeps position 2 and the 8 January draw.
    step(+1);
    EXPECT_EQ(shown.Position, 2);
    EXPECT_EQ(shown.Datum1, day(2020, 1, 8));

    step(-1);
    EXPECT_EQ(shown.Position, 1);
    EXPECT_EQ(shown.Datum1, day(2020, 1, 4));
}

TEST_F(NavigationTest, PreviousOnAShortenedFileKeepsPositionUntilNext) {
    writeThree();
    // The position points past the three stored draws. Stepping back lowers it to 6 but shows the
    // last draw, and the next forward step clamps it to 2.
    shown.Position = 7; // as if draws had been deleted since
    step(-1);
    EXPECT_EQ(shown.Position, 6);
    EXPECT_EQ(shown.Datum1, day(2020, 1, 8));
    step(+1);
    EXPECT_EQ(shown.Position, 2);
}

TEST_F(NavigationTest, EmptyFileStepsToTheEarliestDateWithZeros) {
    ASSERT_TRUE(kk::createEmptyDrawFile(context.path));
    for (int s : {-1, +1}) {
        step(s);
        EXPECT_EQ(shown.Position, 0);
        // An empty file shows this earliest day with all numbers zero, whichever direction is
        // taken.
        EXPECT_EQ(shown.Datum1, day(1997, 11, 5));
        EXPECT_EQ(shown.Zahl, (std::array<int, 8>{}));
    }
}

TEST_F(NavigationTest, GoToDateFindsTheFirstDrawOnOrAfterTheTarget) {
    writeThree();
    struct Case {
        double target;
        double shownDate;
        int position;
        const char* line;
    };
    const Case cases[] = {
        // before the first draw: the first record meets it
        {day(2019, 6, 1), day(2020, 1, 1), 0, "Mi 01.01.20     1  2  3  4  5 KK:1 KF:2"},
        // on a draw day and between two draws: a later record meets it
        {day(2020, 1, 4), day(2020, 1, 4), 1, "Sa 04.01.20    10  20  30  40  50 KK:2 KF:2"},
        {day(2020, 1, 5), day(2020, 1, 8), 2, "Mi 08.01.20    5  15  25  35  45   KK: 3 KF: 2"},
        // the last draw and past it: shown in the end-of-file wording
        {day(2020, 1, 8), day(2020, 1, 8), 2, "Mi 08.01.20    5  15  25  35  45   KK: 3 KF: 2"},
        {day(2024, 1, 1), day(2020, 1, 8), 2, "Mi 08.01.20    5  15  25  35  45   KK: 3 KF: 2"},
        // a time of day is rounded to the nearest whole day, halves to even
        {day(2020, 1, 3) + 0.5, day(2020, 1, 4), 1, "Sa 04.01.20    10  20  30  40  50 KK:2 KF:2"},
    };
    for (const Case& c : cases) {
        kk::ShownDraw s;
        const kk::NavigationResult result = kk::goToDate(s, c.target, context);
        EXPECT_EQ(result.outcome, kk::NavigationOutcome::Shown);
        EXPECT_TRUE(result.recordShown);
        EXPECT_EQ(result.skippedRecords, 0);
        EXPECT_EQ(s.Datum1, c.shownDate) << c.line;
        EXPECT_EQ(s.Position, c.position) << c.line;
        // aktDatum keeps the requested target, rounded half to even, and not the date of the draw
        // that is shown.
        EXPECT_EQ(s.aktDatum, kk::roundHalfEven(c.target));
        EXPECT_EQ(s.drawLine, QString::fromUtf8(c.line));
        // A second call on the shown date changes nothing.
        kk::ShownDraw again = s;
        // Asking again for the date just shown lands on the same draw, so repeated jumps do not
        // drift forward.
        kk::goToDate(again, s.Datum1, context);
        EXPECT_EQ(again.Datum1, s.Datum1);
    }
}

TEST_F(NavigationTest, GoToDateOnMissingOrEmptyFileKeepsTheShownDraw) {
    writeThree();
    kk::goToDate(shown, day(2020, 1, 4), context);
    const kk::ShownDraw before = shown;

    kk::ShownDraw missing = before;
    const kk::NavigationContext nowhere{dir.filePath(QStringLiteral("none.dat")), kGerman, QString()};
    // A missing file is reported and not created, and the shown draw stays exactly as it was.
    EXPECT_EQ(kk::goToDate(missing, day(2020, 1, 1), nowhere).outcome, kk::NavigationOutcome::FileMissing);
    EXPECT_EQ(missing, before);
    EXPECT_FALSE(QFileInfo::exists(nowhere.path));

    QFile::remove(context.path);
    kk::createEmptyDrawFile(context.path);
    // With an empty file the outcome is still Shown, but recordShown is false. Datum1 and drawLine
    // keep the earlier draw, while Position resets to 0 and aktDatum takes the new target.
    const kk::NavigationResult empty = kk::goToDate(shown, day(2021, 1, 1), context);
    EXPECT_EQ(empty.outcome, kk::NavigationOutcome::Shown);
    EXPECT_FALSE(empty.recordShown);
    EXPECT_EQ(shown.Datum1, before.Datum1);
    EXPECT_EQ(shown.drawLine, before.drawLine);
    EXPECT_EQ(shown.Position, 0);
    EXPECT_EQ(shown.aktDatum, day(2021, 1, 1));
}

TEST_F(NavigationTest, DamagedFilesLeaveTheShownDrawUnchanged) {
    writeThree();
    kk::goToDate(shown, day(2020, 1, 4), context);
    const kk::ShownDraw before = shown;

    // 31 bytes make no readable record, so every navigation call below throws and the shown draw
    // is left untouched.
    kk::test::writeBytes(context.path, QByteArray(31, '\x07'));
    EXPECT_THROW(kk::goToDate(shown, day(2020, 1, 1), context), kk::DrawFileError);
    EXPECT_THROW(step(+1), kk::DrawFileError);
    EXPECT_THROW(step(-1), kk::DrawFileError);
    EXPECT_EQ(shown, before);

    // A torn last record only matters to a scan that reaches it.
    const auto first = kk::encodeRecord(draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 1));
    // The file holds 32 bytes of one real record followed by 5 zero bytes.
    kk::test::writeBytes(context.path, QByteArray(first.data(), 32) + QByteArray(5, '\0'));
    // A target before the first draw is served without error, while a target after it reaches the
    // trailing bytes and throws, keeping Datum1 as it was.
    EXPECT_NO_THROW(kk::goToDate(shown, day(2019, 1, 1), context));
    EXPECT_EQ(shown.Datum1, day(2020, 1, 1));
    EXPECT_THROW(kk::goToDate(shown, day(2021, 1, 1), context), kk::DrawFileError);
    EXPECT_EQ(shown.Datum1, day(2020, 1, 1));
}

TEST_F(NavigationTest, DamagedDatesAreSteppedOverAndEveryLaterDrawStaysReachable) {
    kk::TZiehung nan = draw(QDate(2017, 1, 9), {1, 2, 3, 4, 5}, 1);
    // A NaN date marks this record as damaged, so every search steps over it.
    nan.Datum = std::numeric_limits<double>::quiet_NaN();
    kk::test::writeDatabase(context.path, {draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5), nan,
                                           draw(QDate(2017, 1, 11), {3, 9, 17, 50, 61}, 7),
                                           draw(QDate(2017, 1, 14), {1, 2, 4, 8, 16}, 26)});
    struct Case {
        QDate target;
        QDate shown;
        int position;
    };
    // Even the first draw looks past the damaged record: whether a draw follows decides the
    // wording of the line. So every search steps over it once.
    const Case cases[] = {
        {QDate(2017, 1, 1), QDate(2017, 1, 7), 0},   {QDate(2017, 1, 8), QDate(2017, 1, 11), 1},
        {QDate(2017, 1, 11), QDate(2017, 1, 11), 1}, {QDate(2017, 1, 12), QDate(2017, 1, 14), 2},
        {QDate(2017, 3, 1), QDate(2017, 1, 14), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toString(Qt::ISODate).toStdString());
        kk::ShownDraw s;
        const kk::NavigationResult result = kk::goToDate(s, kk::dayNumberFromDate(c.target), context);
        EXPECT_EQ(kk::dateFromDayNumber(s.Datum1), c.shown);
        EXPECT_EQ(s.Position, c.position);
        // Each case skips exactly one record, because even a search that stops at 7 January reads
        // on past the NaN record.
        EXPECT_EQ(result.skippedRecords, 1);
    }

    // Positions count the draws, so next goes from 7.1. straight to 11.1., and back again.
    const std::vector<std::pair<int, QDate>> steps = {
        {-1, QDate(2017, 1, 7)},  {+1, QDate(2017, 1, 11)}, {+1, QDate(2017, 1, 14)},
        {+1, QDate(2017, 1, 14)}, {-1, QDate(2017, 1, 11)}, {-1, QDate(2017, 1, 7)},
    };
    for (const auto& [direction, expected] : steps) {
        const kk::NavigationResult result = step(direction);
        EXPECT_EQ(kk::dateFromDayNumber(shown.Datum1), expected);
        // Only a backward step that lands on 7 January, the first draw, reads no damaged record;
        // every other step passes over it once. The fixture's shown starts at its default here,
        // because the loop above used its own local copies.
        EXPECT_EQ(result.skippedRecords, expected == QDate(2017, 1, 7) && direction < 0 ? 0 : 1);
    }
}

TEST_F(NavigationTest, RecordsWhoseNumbersAreNoDrawAreNeverShown) {
    // Zeros, bytes beyond the game and a number five times: damaged, stepped over like a record
    // without a date. A draw on day 0 is shown.
    kk::TZiehung zeros; // date 0, all numbers 0
    // The fourth argument fills the KF slot, as the "KF: 0" text at the end of this test shows for
    // dayZero.
    kk::TZiehung high = draw(QDate(2020, 1, 1), {255, 255, 255, 255, 255}, 255, 255);
    kk::TZiehung repeated = draw(QDate(2020, 1, 4), {7, 7, 7, 7, 7}, 7);
    kk::TZiehung dayZero = draw(QDate(2020, 1, 1), {1, 2, 3, 4, 5}, 6, 0);
    dayZero.Datum = 0;
    kk::TZiehung real = draw(QDate(2020, 1, 8), {10, 20, 30, 40, 50}, 9);
    // Stored order is zeros, dayZero, high, repeated, real, so only dayZero and real count as
    // draws, at positions 0 and 1.
    kk::test::writeDatabase(context.path, {zeros, dayZero, high, repeated, real});

    kk::NavigationResult result = kk::goToDate(shown, day(2020, 1, 4), context);
    EXPECT_EQ(shown.Datum1, real.Datum);
    EXPECT_EQ(shown.Zahl[0], 10);
    // The jump to 4 January passes over zeros, high and repeated. dayZero is a valid draw, but its
    // day number 0 lies before the target.
    EXPECT_EQ(result.skippedRecords, 3);
    shown.Position = 1;
    step(-1);
    // Day number 0 is shown as Saturday 30.12.99, with its numbers intact.
    EXPECT_EQ(shown.Datum1, 0);
    EXPECT_EQ(shown.drawLine, QStringLiteral("Sa 30.12.99    1  2  3  4  5   KK: 6 KF: 0"));
}

} // namespace
