#include "tips/PrintList.h"

#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "tips/TipFile.h"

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

std::variant<TipList, IncompleteRow, RepeatedNumber> tipList(const Sheet& sheet, const QDate& drawDate,
                                                             const QDate& pickerDate, const QStringList& messages) {
    TipList list;
    list.title = messages.value(kRowTitle);
    list.drawDay = drawDate.addDays(daysToNextDrawDay(pickerDate));
    for (std::size_t row = 0; row < sheet.size(); ++row) {
        const SheetRow& tip = sheet[row];
        if (tip.boxes[0].isEmpty()) {
            continue;
        }
        PrintedRow printed;
        printed.row = static_cast<int>(row) + 1;
        for (std::size_t box = 0; box < printed.numbers.size(); ++box) {
            const std::optional<int> value = strToInt(tip.boxes[box]);
            if (!value) {
                return IncompleteRow{printed.row};
            }
            printed.numbers[box] = *value;
        }
        if (const std::optional<int> repeated = repeatedNumber(tip)) {
            return RepeatedNumber{printed.row, *repeated};
        }
        list.rows.push_back(printed);
    }
    return list;
}

QByteArray printListText(const TipList& list) {
    QStringList lines;
    lines << list.title + QLatin1Char(' ') + list.drawDay.toString(QStringLiteral("dd.MM.yyyy"));
    lines << QString(46, QLatin1Char('~'));
    lines << QString();
    for (const PrintedRow& row : list.rows) {
        const QString prefix = row.row == 3 ? QStringLiteral(" 3.") : QStringLiteral("%1. ").arg(row.row, 2);
        QStringList main;
        for (std::size_t i = 0; i < 5; ++i) {
            main << twoDigits(row.numbers[i]);
        }
        lines << prefix + list.title + QStringLiteral(": ") + main.join(QStringLiteral("   ")) +
                     QStringLiteral("   Kronkugel: ") + twoDigits(row.numbers[kBonusBox]);
    }
    // The desktop's own encoding (UTF-8 here), so every language's title prints as it reads.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit();
}

std::variant<QByteArray, IncompleteRow, RepeatedNumber> printList(const Sheet& sheet, const QDate& drawDate,
                                                  const QDate& pickerDate, const QStringList& messages) {
    auto list = tipList(sheet, drawDate, pickerDate, messages);
    if (const auto* incomplete = std::get_if<IncompleteRow>(&list)) {
        return *incomplete;
    }
    if (const auto* repeated = std::get_if<RepeatedNumber>(&list)) {
        return *repeated;
    }
    return printListText(std::get<TipList>(list));
}

} // namespace kk
