#pragma once

#include "base/HitRule.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kk {

// ---- Money: prizes, prices and amounts -------------------------------------------------------
//
// Every amount is a whole number of cents, so sums are exact. The prize table and the prices are
// the user's: the program ships a sensible default and tells the user to check it against the
// official table.

using Cents = std::int64_t;

/// The prize of each class (hitClassIndex order: 5 + KK first, 0 without KK last), the price of a
/// row and of the multiplier option per row and draw, and the currency symbol amounts are shown
/// with. The first class is the jackpot: its amount varies from draw to draw.
struct PrizeTable {
    std::array<Cents, kHitClasses> prizes{};
    Cents rowPrice = 0;
    Cents multiplierPrice = 0;
    QString currency;
    bool operator==(const PrizeTable&) const = default;
};

/// The class whose prize is the jackpot.
inline constexpr int kJackpotClass = hitClassIndex(5, true);

/// The largest prize the settings keep: ten billion units.
inline constexpr Cents kMaxPrize = 1'000'000'000'000;
/// The largest price of a row or of the multiplier option: a million units (the settings keep
/// prices as 32-bit integers).
inline constexpr Cents kMaxPrice = 100'000'000;
/// The longest currency symbol the settings keep.
inline constexpr int kMaxCurrencyLength = 8;

/// The table the program starts with.
PrizeTable defaultPrizeTable();

/// What a row with `hits` main hits and the bonus ball (`bonus`) wins. With the multiplier option
/// every fixed prize is multiplied by the draw's Kronfaktor `kf` (a factor below 2 leaves it as
/// it is); the jackpot is never multiplied.
Cents prizeFor(const PrizeTable& table, int hits, bool bonus, bool multiplier, int kf);

/// What `rows` rows, `multiplierRows` of them with the multiplier option, cost for `draws` draws.
Cents stakeFor(const PrizeTable& table, int rows, int multiplierRows, int draws);

/// An amount in the chosen language's number format with the table's currency: "1.234,50 €".
QString amountText(Cents cents, const QString& currency);

/// An amount as files and the command line write it: units with a point and two decimals, a minus
/// before a negative one ("12.50", "-3.00").
QString plainAmountText(Cents cents);

/// An amount as the user types it in the chosen language: the decimal sign of the language, no
/// thousands signs and no currency ("12,50" in German), so parseAmount reads it back.
QString editableAmountText(Cents cents);

/// An amount as a user types it: whole units with up to two decimals after a point or a comma
/// ("12", "12.5", "12,50"), up to eleven digits of units, without thousands signs. Nothing for any
/// other text.
std::optional<Cents> parseAmount(const QString& text);

/// The prize table as the settings file keeps it: the twelve prizes in cents, separated by ';'.
QString prizesSettingText(const std::array<Cents, kHitClasses>& prizes);
/// The prizes of a settings text; nothing when it is not twelve amounts of zero or more.
std::optional<std::array<Cents, kHitClasses>> prizesFromSettingText(const QString& text);

} // namespace kk
