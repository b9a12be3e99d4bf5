/*
 * Handles money in whole cents: the default prize table, a row's win and a bet's stake, and
 * amounts to and from text for display, files, typing and settings. Prize lookups go through
 * hitClassIndex, so the table's order must follow it. amountText and editableAmountText follow
 * textLocale; the plain and settings texts never change with the language.
 */
#include "money/Prizes.h"

#include "base/MessageTable.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace kk {

PrizeTable defaultPrizeTable() {
    PrizeTable table;
    // 5 + KK (the jackpot, a starting amount), 5, 4 + KK, 4, 3 + KK, 3, 2 + KK, 2, 1 + KK, 1, 0 + KK, 0.
    table.prizes = {2'000'000'000, 100'000'000, 5'000'000, 10'000, 10'000, 700, 700, 0, 400, 0, 400, 0};
    table.rowPrice = 200;
    table.multiplierPrice = 100;
    table.currency = QStringLiteral("€");
    return table;
}

Cents prizeFor(const PrizeTable& table, int hits, bool bonus, bool multiplier, int kf) {
    if (hits < 0 || hits > 5) {
        return 0;
    }
    const int index = hitClassIndex(hits, bonus);
    const Cents prize = table.prizes[static_cast<std::size_t>(index)];
    // A prize is multiplied only when the option is on, the class is not kJackpotClass and kf is
    // at least 2. For example, 700 with kf 3 gives 2100, while 700 with kf 1 stays 700.
    if (!multiplier || index == kJackpotClass || kf < 2) {
        return prize;
    }
    return prize * kf;
}

// Widening to Cents before multiplying keeps the product from overflowing int. For example, 3
// rows, 2 of them with the multiplier, over 4 draws at the default prices give (3·200 + 2·100)·4 =
// 3200.
Cents stakeFor(const PrizeTable& table, int rows, int multiplierRows, int draws) {
    return (static_cast<Cents>(rows) * table.rowPrice +
            static_cast<Cents>(multiplierRows) * table.multiplierPrice) *
           draws;
}

QString amountText(Cents cents, const QString& currency) {
    return textLocale().toCurrencyString(static_cast<double>(cents) / 100.0, currency, 2);
}

QString plainAmountText(Cents cents) {
    // The sign is written separately because -5 / 100 is 0 and would lose it. With whole = 5, the
    // result is "-0.05".
    const Cents whole = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QString editableAmountText(Cents cents) {
    QString text = plainAmountText(cents);
    // Only the decimal sign changes, since plainAmountText writes no grouping.
    if (textLocale().decimalPoint() == QLatin1String(",")) {
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return text;
}

std::optional<Cents> parseAmount(const QString& text) {
    // No thousands signs: "1.234" would be a thousand in one language and a slip in another.
    static const QRegularExpression amount(QStringLiteral("^(\\d{1,11})(?:[.,](\\d{1,2}))?$"));
    const QRegularExpressionMatch match = amount.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // leftJustified pads on the right: "12,5" gives "50" and so 1250 cents, and no decimals give
    // "00". The cap of eleven unit digits keeps the total within int64.
    const QString cents = match.captured(2).leftJustified(2, QLatin1Char('0'));
    return match.captured(1).toLongLong() * 100 + cents.toLongLong();
}

QString prizesSettingText(const std::array<Cents, kHitClasses>& prizes) {
    QStringList parts;
    for (const Cents prize : prizes) {
        parts << QString::number(prize);
    }
    return parts.join(QLatin1Char(';'));
}

std::optional<std::array<Cents, kHitClasses>> prizesFromSettingText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != kHitClasses) {
        return std::nullopt;
    }
    std::array<Cents, kHitClasses> prizes{};
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        bool ok = false;
        prizes[i] = parts[static_cast<qsizetype>(i)].toLongLong(&ok);
        // An empty part, as from ";;", fails toLongLong and rejects the whole text.
        if (!ok || prizes[i] < 0 || prizes[i] > 1'000'000'000'000) {
            return std::nullopt;
        }
    }
    return prizes;
}

} // namespace kk
