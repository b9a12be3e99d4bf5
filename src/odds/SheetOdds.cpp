#include "odds/SheetOdds.h"

#include "base/Binomial.h"
#include "base/HitRule.h"
#include "base/MessageTable.h"
#include "base/NumberMask.h"

#include <QLocale>

#include <algorithm>
#include <bit>
#include <cmath>

namespace kk {

namespace {

constexpr int kMainDrawn = 5;

static_assert(kChoose(kMainMax, kMainDrawn) * kBonusMax == kAllDraws);

// The numbers of the sheet's rows, grouped by the rows they stand in: all numbers of one group
// hit the same rows, so a draw's main set matters only through how many of each group it holds.
struct Group {
    std::vector<int> rows; // rows holding these numbers
    int size = 0;          // how many numbers
};

// Walks every way a draw's five main numbers can fall on the groups: t numbers out of a group of
// s in C(s, t) ways, the rest outside every row in C(69 - u, 5 - j) ways. Each way fixes every
// row's hits, so the walk is exact and visits far fewer points than there are main sets.
class DrawWalk {
public:
    DrawWalk(const std::vector<PlayedRow>& rows, const std::atomic<bool>* cancel)
        : m_cancel(cancel), m_hits(rows.size(), 0) {
        std::array<std::vector<int>, kMainMax + 1> rowsOf;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const PlayedRow& row = rows[r];
            m_bonusBits.push_back(isBonusBall(row.bonus) ? std::uint32_t(1) << row.bonus : 0);
            for (int number : row.main) {
                if (!isMainNumber(number)) {
                    continue;
                }
                // A number the row repeats holds the row once.
                std::vector<int>& holders = rowsOf[static_cast<std::size_t>(number)];
                if (holders.empty() || holders.back() != static_cast<int>(r)) {
                    holders.push_back(static_cast<int>(r));
                }
            }
        }
        int played = 0;
        for (int number = 1; number <= kMainMax; ++number) {
            const std::vector<int>& holders = rowsOf[static_cast<std::size_t>(number)];
            if (holders.empty()) {
                continue;
            }
            ++played;
            const auto same = std::find_if(m_groups.begin(), m_groups.end(),
                                           [&](const Group& group) { return group.rows == holders; });
            if (same == m_groups.end()) {
                m_groups.push_back({holders, 1});
            } else {
                ++same->size;
            }
        }
        for (int j = 0; j <= kMainDrawn; ++j) {
            m_outside[static_cast<std::size_t>(j)] = kChoose(kMainMax - played, kMainDrawn - j);
        }
    }

    // False when cancelled.
    bool run(SheetOdds& odds) {
        m_odds = &odds;
        visit(0, 0, 1);
        return !m_stopped;
    }

private:
    void visit(std::size_t first, int drawn, std::uint64_t ways) {
        if ((++m_visits & 0xFFF) == 0 && m_cancel && m_cancel->load(std::memory_order_relaxed)) {
            m_stopped = true;
        }
        if (m_stopped) {
            return;
        }
        count(drawn, ways);
        for (std::size_t g = first; g < m_groups.size() && drawn < kMainDrawn; ++g) {
            const Group& group = m_groups[g];
            const int most = std::min(group.size, kMainDrawn - drawn);
            for (int t = 1; t <= most; ++t) {
                for (int r : group.rows) {
                    ++m_hits[static_cast<std::size_t>(r)];
                }
                visit(g + 1, drawn + t, ways * kChoose(group.size, t));
            }
            for (int r : group.rows) {
                m_hits[static_cast<std::size_t>(r)] -= most;
            }
        }
    }

    // The draws whose main set holds this point's numbers of the rows and `5 - drawn` numbers of
    // no row, with each of the 26 bonus balls.
    void count(int drawn, std::uint64_t ways) {
        const std::uint64_t draws = ways * m_outside[static_cast<std::size_t>(drawn)];
        if (draws == 0) {
            return;
        }
        int best = 0;
        std::uint32_t balls = 0; // the bonus balls of the rows with the most hits
        for (std::size_t r = 0; r < m_hits.size(); ++r) {
            if (m_hits[r] > best) {
                best = m_hits[r];
                balls = m_bonusBits[r];
            } else if (m_hits[r] == best) {
                balls |= m_bonusBits[r];
            }
        }
        // A ball a best row carries lifts the best row into the bonus class; any other ball
        // leaves it without. No ball can lift a row with fewer hits past one with more.
        const auto lifting = static_cast<std::uint64_t>(std::popcount(balls));
        std::array<ClassOdds, 12>& classes = m_odds->classes;
        classes[static_cast<std::size_t>(classIndex({best, true}))].bestDraws += draws * lifting;
        classes[static_cast<std::size_t>(classIndex({best, false}))].bestDraws +=
            draws * (kBonusMax - lifting);
        if (best >= 3) {
            m_odds->anyThreePlusDraws += draws * kBonusMax;
        }
    }

    const std::atomic<bool>* m_cancel;
    std::vector<int> m_hits;
    std::vector<std::uint32_t> m_bonusBits;
    std::vector<Group> m_groups;
    std::array<std::uint64_t, kMainDrawn + 1> m_outside{};
    SheetOdds* m_odds = nullptr;
    std::uint64_t m_visits = 0;
    bool m_stopped = false;
};

} // namespace

std::vector<PlayedRow> playedRows(const Sheet& sheet) {
    std::vector<PlayedRow> rows;
    for (const SheetRow& sheetRow : sheet) {
        const TipNumbers tip = tipNumbers(sheetRow.boxes);
        if (tip.firstInvalid < kBonusBox || !std::all_of(tip.main.begin(), tip.main.end(), isMainNumber)) {
            continue;
        }
        PlayedRow row;
        std::size_t distinct = 0;
        for (int number : tip.main) {
            if (std::find(row.main.begin(), row.main.begin() + static_cast<std::ptrdiff_t>(distinct),
                          number) == row.main.begin() + static_cast<std::ptrdiff_t>(distinct)) {
                row.main[distinct++] = number;
            }
        }
        row.bonus = tip.firstInvalid > kBonusBox && isBonusBall(tip.bonus) ? tip.bonus : 0;
        rows.push_back(row);
    }
    return rows;
}

const std::array<HitClass, 12>& hitClasses() {
    static const std::array<HitClass, 12> classes = [] {
        std::array<HitClass, 12> all{};
        for (int hits = kMainDrawn; hits >= 0; --hits) {
            all[static_cast<std::size_t>(classIndex({hits, true}))] = {hits, true};
            all[static_cast<std::size_t>(classIndex({hits, false}))] = {hits, false};
        }
        return all;
    }();
    return classes;
}

int classIndex(const HitClass& cls) {
    return hitClassIndex(cls.hits, cls.bonus);
}

std::optional<SheetOdds> sheetOdds(const std::vector<PlayedRow>& rows, const std::atomic<bool>* cancel) {
    if (cancel && cancel->load(std::memory_order_relaxed)) {
        return std::nullopt;
    }
    SheetOdds odds;
    odds.rows = static_cast<int>(rows.size());
    for (std::size_t i = 0; i < odds.classes.size(); ++i) {
        odds.classes[i].cls = hitClasses()[i];
    }
    if (rows.empty()) {
        return odds;
    }
    // Each row alone: d distinct numbers hit h times in C(d, h) * C(69 - d, 5 - h) main sets; its
    // bonus ball is drawn with one of them in 26.
    for (const PlayedRow& row : rows) {
        const int distinct = numberMask(row.main).count();
        for (int hits = 0; hits <= kMainDrawn; ++hits) {
            const auto sets = static_cast<std::uint64_t>(mainSetsWithHits(distinct, hits));
            const std::uint64_t withBall = isBonusBall(row.bonus) ? 1 : 0;
            odds.classes[static_cast<std::size_t>(classIndex({hits, true}))].rowDraws += sets * withBall;
            odds.classes[static_cast<std::size_t>(classIndex({hits, false}))].rowDraws +=
                sets * (kBonusMax - withBall);
        }
    }
    DrawWalk walk(rows, cancel);
    if (!walk.run(odds)) {
        return std::nullopt;
    }
    return odds;
}

ExpectedReturn expectedReturn(const SheetOdds& odds, const PrizeTable& table) {
    ExpectedReturn expected;
    if (odds.rows == 0) {
        return expected;
    }
    for (std::size_t i = 0; i < odds.classes.size(); ++i) {
        const double rowsPerDraw = probability(odds.classes[i].rowDraws) / odds.rows;
        const double cents = rowsPerDraw * static_cast<double>(table.prizes[i]);
        (static_cast<int>(i) == kJackpotClass ? expected.jackpot : expected.fixedPrizes) += cents;
    }
    return expected;
}

double ExpectedReturn::fixedShare(const PrizeTable& table) const {
    return table.rowPrice > 0 ? fixedPrizes / static_cast<double>(table.rowPrice) : 0.0;
}

double probability(std::uint64_t draws) {
    return static_cast<double>(draws) / static_cast<double>(kAllDraws);
}

double oneIn(std::uint64_t draws) {
    return draws == 0 ? 0.0 : static_cast<double>(kAllDraws) / static_cast<double>(draws);
}

QString hitClassName(const HitClass& cls) {
    return cls.bonus ? QStringLiteral("%1 + KK").arg(cls.hits) : QString::number(cls.hits);
}

QString oneInText(std::uint64_t draws) {
    if (draws == 0) {
        return QStringLiteral("–");
    }
    const double n = oneIn(draws);
    const QLocale locale = textLocale();
    const QString number =
        n >= 100 ? locale.toString(static_cast<qlonglong>(std::llround(n))) : locale.toString(n, 'f', 1);
    return kk::text(msg::OddsOneIn).arg(number);
}

} // namespace kk
