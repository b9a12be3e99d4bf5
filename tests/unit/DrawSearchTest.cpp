// The database search ("Tipps in DB suchen"): which draws it visits, what it writes beside the rows,
// where it asks and what stopping leaves; golden cases on small histories and a comparison with the
// search written out plainly, step by step as the window has always run it.
#include "check/DrawSearch.h"

#include "DrawFixtures.h"
#include "ReferenceHitCheck.h"

#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/SyntheticHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>

namespace {

using kk::LabelColour;
using kk::SearchFind;
using kk::Sheet;
using kk::TZiehung;
using kk::test::day;
using kk::test::draw;

// A sheet whose row k holds the comma-separated boxes of rows[k] (n1,n2,n3,n4,n5,kk,extra).
Sheet sheetOf(std::initializer_list<const char*> rows) {
    Sheet sheet;
    std::size_t r = 0;
    for (const char* row : rows) {
        const QStringList boxes = QString::fromLatin1(row).split(QLatin1Char(','));
        for (int b = 0; b < boxes.size() && b < kk::kBoxesPerRow; ++b) {
            sheet[r].boxes[static_cast<std::size_t>(b)] = boxes[b];
        }
        ++r;
    }
    return sheet;
}

QStringList labels(const Sheet& sheet) {
    QStringList texts;
    for (const kk::SheetRow& row : sheet) {
        texts << row.hitLabel;
    }
    return texts;
}

QString colours(const Sheet& sheet) {
    QString text;
    for (const kk::SheetRow& row : sheet) {
        text += row.hitColour == LabelColour::Red ? QLatin1Char('R') : QLatin1Char('b');
    }
    return text;
}

// Records the walk and answers from a function (yes to everything without one).
struct Recorder : kk::SearchObserver {
    std::vector<double> visited;
    std::vector<SearchFind> finds;
    std::vector<Sheet> sheetsAsked;
    std::function<bool(const SearchFind&)> answer;

    void drawVisited(const TZiehung& d) override { visited.push_back(d.Datum); }
    bool found(const SearchFind& find, const Sheet& sheet) override {
        finds.push_back(find);
        sheetsAsked.push_back(sheet);
        return answer ? answer(find) : true;
    }
};

kk::SearchOptions period(double start, double end, int threshold, bool bonusCounts) {
    return {start, end, threshold, bonusCounts};
}

// 4, 7, 11, 14 and 18 January 2017; the period runs from the 7th to the 14th.
std::vector<TZiehung> january() {
    return {
        draw(QDate(2017, 1, 4), {1, 2, 3, 4, 5}, 1),     // before the period
        draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5), // its first day
        draw(QDate(2017, 1, 11), {3, 9, 17, 50, 61}, 7),
        draw(QDate(2017, 1, 14), {1, 2, 4, 8, 16}, 26, 10), // its last day
        draw(QDate(2017, 1, 18), {1, 2, 3, 4, 5}, 1),       // after it
    };
}

TEST(DrawSearch, ProposesSevenWithTheBonusBallAndFiveWithout) {
    EXPECT_EQ(kk::proposedSearchThreshold(true), 7);
    EXPECT_EQ(kk::proposedSearchThreshold(false), 5);
}

TEST(DrawSearch, TakesTheAnswerAsAWholeNumberAndTheProposalWhenCancelled) {
    EXPECT_EQ(kk::searchThreshold(std::nullopt, 7), 7);
    EXPECT_EQ(kk::searchThreshold(QStringLiteral("4"), 7), 4);
    EXPECT_EQ(kk::searchThreshold(QStringLiteral(" 3"), 7), 3);
    EXPECT_EQ(kk::searchThreshold(QStringLiteral("0"), 7), 0);
    EXPECT_EQ(kk::searchThreshold(QStringLiteral("-1"), 7), -1);
    EXPECT_EQ(kk::searchThreshold(QStringLiteral("abc"), 7), std::nullopt);
    EXPECT_EQ(kk::searchThreshold(QStringLiteral(""), 7), std::nullopt);
    EXPECT_EQ(kk::searchThreshold(QStringLiteral("4.5"), 7), std::nullopt);
    EXPECT_EQ(kk::searchThresholdError(QStringLiteral("abc")),
              QStringLiteral("\"abc\" ist keine ganze Zahl."));
}

TEST(DrawSearch, VisitsTheDrawsOfThePeriodBothEndsIncludedInFileOrder) {
    std::vector<TZiehung> draws = january();
    // File order, not date order: a draw stored out of place is visited where it is stored.
    std::swap(draws[1], draws[2]);
    Sheet sheet;
    Recorder recorder;
    const kk::SearchResult result =
        kk::searchDraws(draws, sheet, period(day(2017, 1, 7), day(2017, 1, 14), 5, true), recorder);
    EXPECT_EQ(recorder.visited, (std::vector<double>{day(2017, 1, 11), day(2017, 1, 7), day(2017, 1, 14)}));
    EXPECT_EQ(result.drawsSearched, 3);
    ASSERT_TRUE(result.last);
    EXPECT_EQ(result.last->Datum, day(2017, 1, 14));
    EXPECT_FALSE(result.stopped);
    EXPECT_TRUE(result.finds.empty());

    // A period of one day holds the draw of that day.
    Recorder single;
    kk::searchDraws(draws, sheet, period(day(2017, 1, 14), day(2017, 1, 14), 5, true), single);
    EXPECT_EQ(single.visited, (std::vector<double>{day(2017, 1, 14)}));

    // A period without draws visits nothing and writes nothing.
    Sheet untouched = sheetOf({"3,11,37,52,69,5,"});
    untouched[0].hitLabel = QStringLiteral("old");
    Sheet copy = untouched;
    const kk::SearchResult none =
        kk::searchDraws(draws, copy, period(day(2017, 1, 15), day(2017, 1, 17), 0, true), recorder);
    EXPECT_EQ(none.drawsSearched, 0);
    EXPECT_FALSE(none.last);
    EXPECT_FALSE(none.lastHits);
    EXPECT_EQ(copy, untouched);
}

// The golden case: every row against the last draw of the period, 14 January (1 2 4 8 16, KK 26).
TEST(DrawSearch, WritesTheHitsOfEveryRowAgainstTheLastDrawVisited) {
    Sheet sheet = sheetOf({
        "1,2,4,30,40,26,",   // 3 hits + KK on row 1: "3 + KK", red
        "1,2,50,51,52,26,",  // 2 hits + KK on row 2: "2 + KK", red
        "1,50,51,52,53,26,", // 1 hit + bonus from row 3 on: "1 + Z", red
        "1,2,4,8,60,1,",     // 4 hits: red
        "1,2,60,61,62,1,",   // 2 hits: black
        ",2,4,8,16,26,",     // first box empty: 0, no bonus hit
        "32,32,32,32,32,1,", // repeats: 0 against this draw
        "16,16,16,16,16,1,", // repeats of a drawn number: hit once
        "1,2,4,8,16,,",      // 5 hits, bonus box empty
        "",                  // an empty row: 0
        "1,2,4,8,16,26,",    // 5 hits + KK: "5 + Z"
        "70,2,4,8,16,26,",   // the tip file would never let a 70 in; as text it is a number that never hits
    });
    Recorder recorder;
    const kk::SearchResult result =
        kk::searchDraws(january(), sheet, period(day(2017, 1, 7), day(2017, 1, 14), 6, true), recorder);
    EXPECT_EQ(labels(sheet), (QStringList{"3 + KK", "2 + KK", "1 + Z", "4", "2", "0", "0", "1", "5", "0",
                                          "5 + Z", "4 + Z"}));
    EXPECT_EQ(colours(sheet), QStringLiteral("RRRRbbbbRbRR"));
    // Threshold 6: only a row 1 with five hits and the bonus ball could ask; none did.
    EXPECT_TRUE(result.finds.empty());
    ASSERT_TRUE(result.lastHits);
    EXPECT_EQ(result.lastHits->Gewinn, 4);
    EXPECT_TRUE(result.lastHits->Zusatz);
    // The boxes are only read.
    EXPECT_EQ(sheet[0].boxes[3], QStringLiteral("30"));
    EXPECT_EQ(sheet[5].boxes[0], QString());
}

TEST(DrawSearch, RowOnesBonusHitCountsForAskingOnlyWithTheOption) {
    // 7 January: 3 11 37 52 69, KK 5. Rows 1 and 2 hold three of them and the bonus ball.
    const std::vector<TZiehung> draws = {draw(QDate(2017, 1, 7), {3, 11, 37, 52, 69}, 5)};
    const auto run = [&draws](bool bonusCounts, int threshold, Recorder& recorder) {
        Sheet sheet = sheetOf({"3,11,37,1,2,5,", "3,11,37,1,2,5,", "3,11,37,1,2,5,"});
        kk::searchDraws(draws, sheet, period(day(2017, 1, 7), day(2017, 1, 7), threshold, bonusCounts),
                        recorder);
        return sheet;
    };

    Recorder with;
    const Sheet sheet = run(true, 4, with);
    EXPECT_EQ(labels(sheet).mid(0, 3), (QStringList{"3 + KK", "3 + KK", "3 + Z"}));
    EXPECT_EQ(colours(sheet).left(3), QStringLiteral("RRR"));
    // Row 1 asks (3 hits + 1 for its bonus ball); rows 2 and 3 have 3 hits, below 4.
    ASSERT_EQ(with.finds.size(), 1u);
    EXPECT_EQ(with.finds[0], (SearchFind{day(2017, 1, 7), 0, 3, true}));
    // The question comes with row 1's label written and the others still empty.
    EXPECT_EQ(labels(with.sheetsAsked[0]).mid(0, 2), (QStringList{"3 + KK", ""}));

    Recorder without;
    run(false, 4, without);
    EXPECT_TRUE(without.finds.empty());

    // With threshold 3 every one of the three rows asks, with and without the option.
    for (const bool bonusCounts : {true, false}) {
        Recorder three;
        run(bonusCounts, 3, three);
        EXPECT_EQ(three.finds.size(), 3u);
    }
}

TEST(DrawSearch, TheProposedSevenNeverAsksWithTheBonusBallCounted) {
    // Row 1 holds the whole draw with its bonus ball: 5 + 1 = 6 < 7.
    const std::vector<TZiehung> draws = kk::syntheticHistory(3, QDate(1999, 12, 31));
    Sheet sheet;
    for (int r = 0; r < kk::kSheetRows; ++r) {
        const TZiehung& d = draws[static_cast<std::size_t>(r) * 7];
        for (int b = 0; b < 5; ++b) {
            sheet[static_cast<std::size_t>(r)].boxes[static_cast<std::size_t>(b)] =
                QString::number(d.Zahlen[b]);
        }
        sheet[static_cast<std::size_t>(r)].boxes[kk::kBonusBox] = QString::number(d.Zahlen[6]);
    }
    Recorder recorder;
    const kk::SearchResult result = kk::searchDraws(
        draws, sheet,
        period(draws.front().Datum, draws.back().Datum, kk::proposedSearchThreshold(true), true), recorder);
    EXPECT_TRUE(recorder.finds.empty());
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.drawsSearched, static_cast<int>(draws.size()));
    EXPECT_EQ(recorder.visited.size(), draws.size());

    // Threshold 6 finds exactly row 1's own draw (row 1 holds the first draw of the history).
    Recorder six;
    kk::searchDraws(draws, sheet, period(draws.front().Datum, draws.back().Datum, 6, true), six);
    ASSERT_FALSE(six.finds.empty());
    EXPECT_EQ(six.finds[0], (SearchFind{draws.front().Datum, 0, 5, true}));
    for (const SearchFind& find : six.finds) {
        EXPECT_EQ(find.row, 0);
        EXPECT_EQ(find.hits, 5);
    }
}

TEST(DrawSearch, ThresholdZeroAsksForEveryRowOfEveryDrawEmptyRowsToo) {
    Sheet sheet = sheetOf({"3,11,37,52,69,5,"});
    Recorder recorder;
    const kk::SearchResult result =
        kk::searchDraws(january(), sheet, period(day(2017, 1, 7), day(2017, 1, 14), 0, true), recorder);
    ASSERT_EQ(recorder.finds.size(), 36u);
    EXPECT_EQ(result.finds, recorder.finds);
    for (std::size_t i = 0; i < recorder.finds.size(); ++i) {
        EXPECT_EQ(recorder.finds[i].row, static_cast<int>(i % 12));
    }
    EXPECT_EQ(recorder.finds[0], (SearchFind{day(2017, 1, 7), 0, 5, true}));
    EXPECT_EQ(recorder.finds[1], (SearchFind{day(2017, 1, 7), 1, 0, false}));
    EXPECT_EQ(recorder.finds[12], (SearchFind{day(2017, 1, 11), 0, 1, false}));
    EXPECT_EQ(recorder.finds[35], (SearchFind{day(2017, 1, 14), 11, 0, false}));
    EXPECT_EQ(labels(sheet), QStringList(12, QStringLiteral("0")));
}

TEST(DrawSearch, StoppingEndsTheWalkAtOnceAndLeavesTheLaterRowsAsTheyWere) {
    Sheet sheet = sheetOf({"3,11,37,40,41,1,", "3,9,17,40,41,1,", "3,9,17,40,41,1,"});
    for (kk::SheetRow& row : sheet) {
        row.hitLabel = QStringLiteral("before");
        row.hitColour = LabelColour::Red;
    }
    Recorder recorder;
    // Stop at the second question: row 2 on 11 January (the first is row 1 on 7 January).
    recorder.answer = [&recorder](const SearchFind&) {
        return recorder.finds.size() < 2;
    };
    const kk::SearchResult result =
        kk::searchDraws(january(), sheet, period(day(2017, 1, 7), day(2017, 1, 14), 3, true), recorder);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.drawsSearched, 2);
    ASSERT_TRUE(result.last);
    EXPECT_EQ(result.last->Datum, day(2017, 1, 11));
    EXPECT_EQ(result.finds,
              (std::vector<SearchFind>{{day(2017, 1, 7), 0, 3, false}, {day(2017, 1, 11), 1, 3, false}}));
    // Row 1 against 11 January (one hit), row 2 against it (three), row 3 still against 7 January
    // (one hit), rows 4 on as the 7 January draw left them.
    EXPECT_EQ(labels(sheet).mid(0, 4), (QStringList{"1", "3", "1", "0"}));
    EXPECT_EQ(colours(sheet).left(4), QStringLiteral("bRbb"));
    EXPECT_EQ(labels(recorder.sheetsAsked[1]), labels(sheet));
    ASSERT_TRUE(result.lastHits);
    EXPECT_EQ(result.lastHits->Gewinn, 3);

    // Stopping at the very first question leaves every later row as it was before the search.
    Sheet first = sheetOf({"3,11,37,40,41,1,"});
    first[5].hitLabel = QStringLiteral("kept");
    Recorder no;
    no.answer = [](const SearchFind&) {
        return false;
    };
    const kk::SearchResult stopped =
        kk::searchDraws(january(), first, period(day(2017, 1, 7), day(2017, 1, 14), 3, true), no);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.drawsSearched, 1);
    EXPECT_EQ(labels(first).mid(0, 2), (QStringList{"3", ""}));
    EXPECT_EQ(first[5].hitLabel, QStringLiteral("kept"));
}

TEST(DrawSearch, AsksWithTheTextsOfTheMessageTable) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QStringList& messages = kk::defaultMessageTable();
    const QString date = german.toString(QDate(2017, 1, 7), QLocale::ShortFormat);
    EXPECT_EQ(kk::searchQuestion({day(2017, 1, 7), 0, 3, true}, german, messages),
              (kk::SearchQuestion{QStringLiteral("Ein Treffer gefunden am:  ") + date +
                                      QStringLiteral(" . Weiter?"),
                                  QStringLiteral("Ziehung gefunden")}));
    EXPECT_EQ(
        kk::searchQuestion({day(2017, 1, 7), 1, 3, true}, german, messages),
        (kk::SearchQuestion{QStringLiteral("Ein Treffer am  ") + date + QStringLiteral(" gefunden. Weiter?"),
                            QStringLiteral("Ziehung gefunden")}));
    // Both follow the table, so a language file replaces them: row 1 from rows 50 to 52, the
    // other rows from rows 5 to 7.
    QStringList other = messages;
    other[kk::msg::SearchFoundOn] = QStringLiteral("Found on:");
    other[kk::msg::SearchGoOn] = QStringLiteral("Go on?");
    other[kk::msg::SearchFoundTitle] = QStringLiteral("Draw found");
    other[kk::msg::SearchHitOn] = QStringLiteral("A hit on ");
    other[kk::msg::SearchHitGoOn] = QStringLiteral(" found. Go on?");
    other[kk::msg::SearchHitTitle] = QStringLiteral("Hit found");
    EXPECT_EQ(kk::searchQuestion({day(2017, 1, 7), 0, 3, true}, german, other),
              (kk::SearchQuestion{QStringLiteral("Found on:  ") + date + QStringLiteral(" . Go on?"),
                                  QStringLiteral("Draw found")}));
    EXPECT_EQ(kk::searchQuestion({day(2017, 1, 7), 11, 3, true}, german, other),
              (kk::SearchQuestion{QStringLiteral("A hit on ") + date + QStringLiteral(" found. Go on?"),
                                  QStringLiteral("Hit found")}));
    EXPECT_EQ(messages[kk::msg::SearchThresholdTitle],
              QStringLiteral("Bei wievielen Zahlen Übereinstellung stoppen?"));
    EXPECT_EQ(messages[kk::msg::SearchThresholdPrompt], QStringLiteral("Tipp-Test"));
}

// ---- The search written out plainly -----------------------------------------------------------

struct ReferenceEvent {
    SearchFind find;
    QStringList labels;
    QString colours;
};

// Step by step as the window has always run it: every record, the period test, the twelve rows with
// the text comparison (each box converted on every look), the label, row 1's bonus count, the
// colour, the bonus mark and the question.
struct ReferenceRun {
    std::vector<ReferenceEvent> events;
    QStringList labels;
    QString colours;
    int draws = 0;
    bool stopped = false;
};

ReferenceRun referenceSearch(const std::vector<TZiehung>& draws, Sheet sheet, const kk::SearchOptions& o,
                             const std::function<bool(int)>& answer) {
    ReferenceRun run;
    for (const TZiehung& record : draws) {
        if (record.Datum < o.start || record.Datum > o.end) {
            continue;
        }
        ++run.draws;
        const std::array<int, 8> zahl = kk::drawNumbers(record);
        for (int r = 0; r < 12; ++r) {
            kk::SheetRow& row = sheet[static_cast<std::size_t>(r)];
            const kk::HitResult hits = kk::test::referenceZettelcheck(row.boxes, zahl);
            int gewinn = hits.Gewinn;
            row.hitLabel = QString::number(gewinn);
            if (r == 0 && o.bonusCounts && hits.Zusatz) {
                gewinn += 1;
            }
            row.hitColour = (gewinn > 2 || hits.Zusatz) ? LabelColour::Red : LabelColour::Black;
            if (hits.Zusatz) {
                row.hitLabel += r <= 1 ? QStringLiteral(" + KK") : QStringLiteral(" + Z");
            }
            if (gewinn >= o.threshold) {
                run.events.push_back(
                    {{record.Datum, r, hits.Gewinn, hits.Zusatz}, labels(sheet), colours(sheet)});
                if (!answer(static_cast<int>(run.events.size()))) {
                    run.stopped = true;
                    run.labels = labels(sheet);
                    run.colours = colours(sheet);
                    return run;
                }
            }
        }
    }
    run.labels = labels(sheet);
    run.colours = colours(sheet);
    return run;
}

TEST(DrawSearch, DoesWhatThePlainStepByStepSearchDoes) {
    const std::vector<TZiehung> history = kk::syntheticHistory(11, QDate(2000, 12, 31));
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> number(1, 69);
    std::uniform_int_distribution<int> ball(1, 26);
    std::uniform_int_distribution<std::size_t> pick(0, history.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);

    for (int trial = 0; trial < 100; ++trial) {
        SCOPED_TRACE(trial);
        Sheet sheet;
        for (int r = 0; r < kk::kSheetRows; ++r) {
            auto& boxes = sheet[static_cast<std::size_t>(r)].boxes;
            const int kind = percent(rng);
            if (kind < 10) {
                continue; // empty row
            }
            // Mostly rows near a real draw, so hits of every count come up; some repeats and gaps.
            const TZiehung& near = history[pick(rng)];
            for (std::size_t b = 0; b < 5; ++b) {
                const int p = percent(rng);
                boxes[b] = p < 60   ? QString::number(near.Zahlen[b])
                           : p < 95 ? QString::number(number(rng))
                           : p < 98 ? boxes[b == 0 ? 0 : b - 1]
                                    : QString();
            }
            const int p = percent(rng);
            boxes[kk::kBonusBox] = p < 50   ? QString::number(near.Zahlen[6])
                                   : p < 95 ? QString::number(ball(rng))
                                            : QString();
        }
        const double a = history[pick(rng)].Datum;
        const double b = history[pick(rng)].Datum;
        // Threshold 0 asks at every row; it comes up now and then.
        const int threshold = percent(rng) < 5 ? 0 : 1 + percent(rng) % 7;
        const kk::SearchOptions options{std::min(a, b), std::max(a, b), threshold, percent(rng) < 50};
        const int stopAt = percent(rng) < 30 ? 1 + percent(rng) % 20 : 0; // 0: never stop

        const ReferenceRun expected =
            referenceSearch(history, sheet, options, [stopAt](int asked) { return asked != stopAt; });

        Recorder recorder;
        recorder.answer = [&recorder, stopAt](const SearchFind&) {
            return static_cast<int>(recorder.finds.size()) != stopAt;
        };
        Sheet searched = sheet;
        const kk::SearchResult result = kk::searchDraws(history, searched, options, recorder);

        ASSERT_EQ(recorder.finds.size(), expected.events.size());
        for (std::size_t i = 0; i < expected.events.size(); ++i) {
            ASSERT_EQ(recorder.finds[i], expected.events[i].find) << i;
            // The rows not yet reached by the search are empty in both.
            ASSERT_EQ(labels(recorder.sheetsAsked[i]), expected.events[i].labels) << i;
            ASSERT_EQ(colours(recorder.sheetsAsked[i]), expected.events[i].colours) << i;
        }
        EXPECT_EQ(result.finds, recorder.finds);
        EXPECT_EQ(result.stopped, expected.stopped);
        EXPECT_EQ(result.drawsSearched, expected.draws);
        EXPECT_EQ(labels(searched), expected.labels);
        EXPECT_EQ(colours(searched), expected.colours);
    }
}

} // namespace
