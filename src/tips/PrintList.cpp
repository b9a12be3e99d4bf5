#include "tips/PrintList.h"

#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "tips/TipFile.h"

#include <array>
#include <optional>

namespace kk {

namespace {

constexpr int kRowTitle = 28;

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2);
}

} // namespace

QString incompleteRowText(const IncompleteRow& incomplete) {
    return kk::text(kk::msg::TipCannotBePrinted).arg(incomplete.row);
}

std::variant<QByteArray, IncompleteRow, RepeatedNumber> printList(const Sheet& sheet, const QDate& drawDate,
                                                  const QDate& pickerDate, const QStringList& messages) {
    const QString title = messages.value(kRowTitle);
    QStringList lines;
    lines << title + QLatin1Char(' ') +
                 drawDate.addDays(daysToNextDrawDay(pickerDate)).toString(QStringLiteral("dd.MM.yyyy"));
    lines << QString(46, QLatin1Char('~'));
    lines << QString();

    for (std::size_t row = 0; row < sheet.size(); ++row) {
        const SheetRow& tip = sheet[row];
        if (tip.boxes[0].isEmpty()) {
            continue;
        }
        std::array<int, 6> numbers{};
        for (std::size_t box = 0; box < numbers.size(); ++box) {
            const std::optional<int> value = strToInt(tip.boxes[box]);
            if (!value) {
                return IncompleteRow{static_cast<int>(row) + 1};
            }
            numbers[box] = *value;
        }
        if (const std::optional<int> repeated = repeatedNumber(tip)) {
            return RepeatedNumber{static_cast<int>(row) + 1, *repeated};
        }
        const QString prefix =
            row == 2 ? QStringLiteral(" 3.") : QStringLiteral("%1. ").arg(static_cast<int>(row) + 1, 2);
        QStringList main;
        for (std::size_t i = 0; i < 5; ++i) {
            main << twoDigits(numbers[i]);
        }
        lines << prefix + title + QStringLiteral(": ") + main.join(QStringLiteral("   ")) +
                     QStringLiteral("   Kronkugel: ") + twoDigits(numbers[kBonusBox]);
    }
    // The desktop's own encoding (UTF-8 here), so every language's title prints as it reads.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit();
}

} // namespace kk
