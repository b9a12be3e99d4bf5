#include "generate/RowConditions.h"

#include "base/HitRule.h"

#include <algorithm>
#include <bit>

namespace kk {

namespace {

// ---- Sets of numbers 1..69 as keys ----------------------------------------------------------

// A set of up to five numbers of 1..69 has one key: the sets of fewer numbers first, then the
// rank of the set among those of its size (colex order). All of them fit in 24 bits.
constexpr int kNumbers = 69;

struct Binomials {
    std::array<std::array<std::uint32_t, 6>, kNumbers + 1> c{};
    std::array<std::uint32_t, 7> offset{};
};

constexpr Binomials makeBinomials() {
    Binomials b;
    for (int n = 0; n <= kNumbers; ++n) {
        b.c[static_cast<std::size_t>(n)][0] = 1;
        for (int k = 1; k <= 5; ++k) {
            b.c[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] =
                n == 0 ? 0
                       : b.c[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k - 1)] +
                             b.c[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k)];
        }
    }
    for (int k = 1; k <= 6; ++k) {
        b.offset[static_cast<std::size_t>(k)] =
            b.offset[static_cast<std::size_t>(k - 1)] + b.c[kNumbers][static_cast<std::size_t>(k - 1)];
    }
    return b;
}

constexpr Binomials kBinomials = makeBinomials();

constexpr std::uint32_t kEmptySlot = ~std::uint32_t{0};

// A set of keys: a bitmap over the range of its keys when that range is small (sets of up to
// four numbers), open addressing otherwise. A lookup is one load from either.
class KeySet {
public:
    void build(std::vector<std::uint32_t> keys) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        std::size_t capacity = 16;
        while (capacity < keys.size() * 2) {
            capacity *= 2;
        }
        // The bitmap where it is not much larger than the table would be.
        m_bits.clear();
        const std::size_t range = keys.empty() ? 0 : keys.back() - keys.front() + std::size_t{1};
        if (!keys.empty() && range <= kMostBitmapKeys &&
            range / 8 <= std::max<std::size_t>(capacity * 32, 8192)) {
            m_first = keys.front();
            m_range = static_cast<std::uint32_t>(range);
            m_bits.assign(m_range / 64 + 1, 0);
            for (const std::uint32_t key : keys) {
                const std::uint32_t at = key - m_first;
                m_bits[at / 64] |= std::uint64_t{1} << (at % 64);
            }
            return;
        }
        m_shift = 64 - std::countr_zero(capacity);
        m_mask = capacity - 1;
        m_slots.assign(capacity, kEmptySlot);
        for (const std::uint32_t key : keys) {
            std::size_t slot = home(key);
            while (m_slots[slot] != kEmptySlot) {
                slot = (slot + 1) & m_mask;
            }
            m_slots[slot] = key;
        }
    }

    bool contains(std::uint32_t key) const {
        if (!m_bits.empty()) {
            const std::uint32_t at = key - m_first;
            return at < m_range && ((m_bits[at / 64] >> (at % 64)) & 1u) != 0;
        }
        for (std::size_t slot = home(key);; slot = (slot + 1) & m_mask) {
            const std::uint32_t stored = m_slots[slot];
            if (stored == key) {
                return true;
            }
            if (stored == kEmptySlot) {
                return false;
            }
        }
    }

private:
    /// A bitmap of 2^21 bits (256 KiB) at most: the sets of up to four numbers fit, and a bitmap
    /// is used when it takes at most eight times the memory of the table (or 8 KiB).
    static constexpr std::uint32_t kMostBitmapKeys = 1u << 21;

    std::size_t home(std::uint32_t key) const {
        return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    std::vector<std::uint64_t> m_bits;
    std::uint32_t m_first = 0;
    std::uint32_t m_range = 0;
    std::vector<std::uint32_t> m_slots{std::vector<std::uint32_t>(16, kEmptySlot)};
    std::size_t m_mask = 15;
    int m_shift = 60;
};

// ---- Subsets of up to five numbers ---------------------------------------------------------

// For each mask of five positions: its size and its highest position; and the masks grouped by
// size: masks [start[k], start[k + 1]) have k members.
struct SubsetTable {
    std::array<std::uint8_t, 32> size{};
    std::array<std::uint8_t, 32> highest{};
    std::array<std::uint8_t, 32> masks{};
    std::array<int, 7> start{};
};

constexpr SubsetTable makeSubsetTable() {
    SubsetTable table;
    for (int mask = 1; mask < 32; ++mask) {
        table.size[static_cast<std::size_t>(mask)] =
            static_cast<std::uint8_t>(std::popcount(static_cast<unsigned>(mask)));
        table.highest[static_cast<std::size_t>(mask)] =
            static_cast<std::uint8_t>(31 - std::countl_zero(static_cast<unsigned>(mask)));
    }
    int next = 0;
    for (int size = 0; size <= 5; ++size) {
        table.start[static_cast<std::size_t>(size)] = next;
        for (int mask = 0; mask < 32; ++mask) {
            if (std::popcount(static_cast<unsigned>(mask)) == size) {
                table.masks[static_cast<std::size_t>(next++)] = static_cast<std::uint8_t>(mask);
            }
        }
    }
    table.start[6] = next;
    return table;
}

constexpr SubsetTable kSubsets = makeSubsetTable();

// The keys of every subset of `values` (numbers 1..69, ascending, `count` of them), by mask.
std::array<std::uint32_t, 32> subsetKeys(const std::array<int, 5>& values, int count) {
    std::array<std::uint32_t, 32> keys;
    keys[0] = 0;
    const unsigned limit = 1u << count;
    for (unsigned mask = 1; mask < limit; ++mask) {
        const std::size_t size = kSubsets.size[mask];
        const std::size_t highest = kSubsets.highest[mask];
        const std::uint32_t rest = keys[mask ^ (1u << highest)] - kBinomials.offset[size - 1];
        keys[mask] = rest + kBinomials.c[static_cast<std::size_t>(values[highest] - 1)][size] +
                     kBinomials.offset[size];
    }
    return keys;
}

bool hasForcedPair(const Candidate& c) {
    for (std::size_t i = 0; i + 1 < c.main.size(); ++i) {
        if (c.main[i] + 1 == c.main[i + 1]) {
            return true;
        }
    }
    return false;
}

bool hasGroupOfThree(const Candidate& c) {
    for (std::size_t i = 0; i + 2 < c.main.size(); ++i) {
        if (c.main[i] + 1 == c.main[i + 1] && c.main[i + 1] + 1 == c.main[i + 2]) {
            return true;
        }
    }
    return false;
}

// Numbers in common with a recent draw: the main hits, plus one for the bonus ball when it counts.
int inCommon(const Candidate& c, const std::array<int, 8>& draw, bool bonusCounts) {
    int common = mainHits(c.main, std::array<int, 5>{draw[0], draw[1], draw[2], draw[3], draw[4]});
    if (bonusCounts && c.bonus == draw[6]) {
        ++common;
    }
    return common;
}

bool failsRecent(const Candidate& c, bool checked, int most, const std::array<int, 8>& draw,
                 bool bonusCounts) {
    return checked && most > 0 && inCommon(c, draw, bonusCounts) > most;
}

} // namespace

// ---- The index of one period and hit count -------------------------------------------------

struct ConditionContext::HitIndex {
    double lower = 0;
    int hits = 0;
    std::vector<CompactDraw> draws; ///< the period's draws, for candidates that repeat a number
    KeySet reaching;                ///< smallest sets reaching `hits`
    /// [ball]: smallest sets reaching `hits` - 1 in the draws with that bonus ball; one set per
    /// ball keeps what one candidate looks at small.
    std::array<KeySet, 256> reachingWithBonus;
    unsigned reachingSizes = 0;  ///< bit k: a set of k numbers is in `reaching`
    unsigned withBonusSizes = 0; ///< the same for `reachingWithBonus`
};

const char* conditionName(RowCondition condition) {
    switch (condition) {
    case RowCondition::ForcedPair:
        return "forced-pair";
    case RowCondition::GroupBan:
        return "group-ban";
    case RowCondition::RowSum:
        return "row-sum";
    case RowCondition::LastDraw:
        return "last-draw";
    case RowCondition::SecondLastDraw:
        return "second-last-draw";
    case RowCondition::ThirdLastDraw:
        return "third-last-draw";
    case RowCondition::MinimumEven:
        return "minimum-even";
    case RowCondition::MinimumOdd:
        return "minimum-odd";
    case RowCondition::NotYetXer:
        return "not-yet-xer";
    case RowCondition::NoRecentXer:
        return "no-recent-xer";
    case RowCondition::MinimumPrimes:
        return "minimum-primes";
    }
    return "unknown";
}

int primzahlen(const Candidate& candidate) {
    int primes = inPrimeList(candidate.bonus) ? 1 : 0;
    for (const int number : candidate.main) {
        primes += inPrimeList(number) ? 1 : 0;
    }
    return primes;
}

ConditionContext::ConditionContext(std::span<const TZiehung> draws, StatsPeriod period,
                                   const RecentDraws& recent, const CalcOptions& options)
    : m_period(period), m_recent(recent) {
    for (const TZiehung& draw : draws) {
        if (draw.Datum <= period.end) {
            CompactDraw compact;
            compact.date = draw.Datum;
            std::copy_n(draw.Zahlen.begin(), 5, compact.main.begin());
            compact.bonus = draw.Zahlen[6];
            m_draws.push_back(compact);
        }
    }
    if (options.CheckBox9) {
        m_sinceStart = &index(period.start, options.UpDown6);
    }
    if (options.CheckBox28) {
        m_lastWeeks = &index(period.end - 7.0 * options.UpDown18, options.UpDown17);
    }
}

ConditionContext::~ConditionContext() = default;
ConditionContext::ConditionContext(ConditionContext&&) noexcept = default;
ConditionContext& ConditionContext::operator=(ConditionContext&&) noexcept = default;

ConditionContext::HitIndex& ConditionContext::index(double lower, int hits) {
    for (const std::unique_ptr<HitIndex>& index : m_indexes) {
        if (index->lower == lower && index->hits == hits) {
            return *index;
        }
    }
    // Options changed many times: start the cache again rather than let it grow.
    constexpr std::size_t kMostIndexes = 32;
    if (m_indexes.size() >= kMostIndexes) {
        m_indexes.clear();
        m_sinceStart = nullptr;
        m_lastWeeks = nullptr;
    }

    auto index = std::make_unique<HitIndex>();
    index->lower = lower;
    index->hits = hits;
    std::vector<std::uint32_t> reaching;
    std::array<std::vector<std::uint32_t>, 256> withBonus;
    for (const CompactDraw& draw : m_draws) {
        if (!(lower < draw.date && draw.date <= m_period.end)) {
            continue;
        }
        index->draws.push_back(draw);

        // The draw's distinct main numbers of 1..69, ascending: each is one hit however often
        // the draw holds it. A number outside 1..69 never meets a candidate's.
        std::array<std::uint8_t, 5> sorted = draw.main;
        std::sort(sorted.begin(), sorted.end());
        std::array<int, 5> values{};
        int count = 0;
        for (const std::uint8_t value : sorted) {
            if (value < 1 || value > kNumbers) {
                continue;
            }
            if (count == 0 || values[static_cast<std::size_t>(count - 1)] != value) {
                values[static_cast<std::size_t>(count++)] = value;
            }
        }

        const std::array<std::uint32_t, 32> keys = subsetKeys(values, count);
        for (unsigned mask = 0; mask < (1u << count); ++mask) {
            // A set is smallest for a hit count when it holds exactly that many numbers (the
            // empty set when the count is 0 or less).
            const int size = kSubsets.size[mask];
            const auto smallestFor = [&](int target) {
                return size == std::max(target, 0);
            };
            if (smallestFor(hits)) {
                reaching.push_back(keys[mask]);
                index->reachingSizes |= 1u << size;
            }
            if (smallestFor(hits - 1)) {
                withBonus[draw.bonus].push_back(keys[mask]);
                index->withBonusSizes |= 1u << size;
            }
        }
    }
    index->reaching.build(std::move(reaching));
    for (std::size_t ball = 0; ball < withBonus.size(); ++ball) {
        if (!withBonus[ball].empty()) {
            index->reachingWithBonus[ball].build(std::move(withBonus[ball]));
        }
    }
    m_indexes.push_back(std::move(index));
    return *m_indexes.back();
}

bool ConditionContext::reaches(const Candidate& candidate, double lower, int hits, bool bonusCounts,
                               HitIndex*& hot) {
    if (hot == nullptr || hot->lower != lower || hot->hits != hits) {
        hot = &index(lower, hits);
    }
    const HitIndex& index = *hot;

    std::array<int, 5> sorted = candidate.main;
    if (!std::is_sorted(sorted.begin(), sorted.end())) {
        std::sort(sorted.begin(), sorted.end());
    }
    bool indexed = sorted.front() >= 1 && sorted.back() <= kNumbers;
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        indexed = indexed && sorted[i] != sorted[i + 1];
    }

    if (!indexed) {
        // A repeated (or impossible) number: compare with each draw as the tip comparison does.
        for (const CompactDraw& draw : index.draws) {
            const int found =
                mainHits(candidate.main, draw.main) + (bonusCounts && candidate.bonus == draw.bonus ? 1 : 0);
            if (found >= hits) {
                return true;
            }
        }
        return false;
    }

    if (m_keysFor != sorted) {
        m_keysFor = sorted;
        m_keys = subsetKeys(sorted, 5);
    }
    const std::array<std::uint32_t, 32>& keys = m_keys;
    const auto anyIn = [&](const KeySet& set, unsigned sizes) {
        for (; sizes != 0; sizes &= sizes - 1) {
            const int size = std::countr_zero(sizes);
            for (int s = kSubsets.start[static_cast<std::size_t>(size)];
                 s < kSubsets.start[static_cast<std::size_t>(size + 1)]; ++s) {
                if (set.contains(keys[kSubsets.masks[static_cast<std::size_t>(s)]])) {
                    return true;
                }
            }
        }
        return false;
    };
    if (anyIn(index.reaching, index.reachingSizes)) {
        return true;
    }
    return bonusCounts && candidate.bonus >= 0 && candidate.bonus <= 255 &&
           anyIn(index.reachingWithBonus[static_cast<std::size_t>(candidate.bonus)], index.withBonusSizes);
}

bool ConditionContext::Secheroderfuenfer(const Candidate& candidate, const CalcOptions& options) {
    return !reaches(candidate, m_period.start, options.UpDown6, options.CheckBox31, m_sinceStart);
}

bool ConditionContext::dreierodervierer(const Candidate& candidate, const CalcOptions& options) {
    return !reaches(candidate, m_period.end - 7.0 * options.UpDown18, options.UpDown17, options.CheckBox31,
                    m_lastWeeks);
}

std::optional<RowCondition> ConditionContext::firstFailed(const Candidate& c, const CalcOptions& o) {
    if (o.CheckBox8 && !hasForcedPair(c)) {
        return RowCondition::ForcedPair;
    }
    if (o.CheckBox18 && hasGroupOfThree(c)) {
        return RowCondition::GroupBan;
    }
    const int sum = c.main[0] + c.main[1] + c.main[2] + c.main[3] + c.main[4];
    if (sum < o.UpDown1 || sum > o.UpDown2) {
        return RowCondition::RowSum;
    }
    if (failsRecent(c, o.CheckBox4, o.UpDown4, m_recent.last, o.CheckBox31)) {
        return RowCondition::LastDraw;
    }
    if (failsRecent(c, o.CheckBox5, o.UpDown5, m_recent.secondLast, o.CheckBox31)) {
        return RowCondition::SecondLastDraw;
    }
    if (failsRecent(c, o.CheckBox23, o.UpDown11, m_recent.thirdLast, o.CheckBox31)) {
        return RowCondition::ThirdLastDraw;
    }
    int even = 0;
    for (const int number : c.main) {
        even += number % 2 == 0 ? 1 : 0;
    }
    if (o.CheckBox25 && even < o.UpDown15) {
        return RowCondition::MinimumEven;
    }
    if (o.CheckBox26 && 5 - even < o.UpDown16) {
        return RowCondition::MinimumOdd;
    }
    if (o.CheckBox9 && !Secheroderfuenfer(c, o)) {
        return RowCondition::NotYetXer;
    }
    if (o.CheckBox28 && !dreierodervierer(c, o)) {
        return RowCondition::NoRecentXer;
    }
    if (o.CheckBox22 && primzahlen(c) < o.UpDown10) {
        return RowCondition::MinimumPrimes;
    }
    return std::nullopt;
}

} // namespace kk
