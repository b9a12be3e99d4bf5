#include "base/SheetLayout.h"

namespace kk {

namespace {

struct RowNumbers {
    int label;
    int firstMain;
    int bonus;
    int extra;
    int hitLabel;
    int sumLabel;
};

// The box numbers skip 37..42 and 55, which belong to other controls of the window.
constexpr std::array<RowNumbers, kSheetRows> kRows = {{
    {28, 1, 6, 93, 22, 36},
    {30, 7, 12, 94, 23, 37},
    {31, 13, 18, 95, 24, 38},
    {32, 19, 24, 96, 25, 39},
    {33, 25, 30, 97, 26, 40},
    {34, 31, 36, 98, 27, 41},
    {46, 43, 48, 99, 45, 49},
    {48, 49, 54, 100, 47, 50},
    {62, 56, 61, 101, 65, 67},
    {61, 62, 67, 102, 66, 68},
    {63, 68, 73, 103, 69, 71},
    {64, 74, 79, 104, 70, 72},
}};

QString name(const char* prefix, int number) {
    return QLatin1String(prefix) + QString::number(number);
}

} // namespace

const std::array<SheetRowNames, kSheetRows>& sheetRowNames() {
    static const std::array<SheetRowNames, kSheetRows> names = [] {
        std::array<SheetRowNames, kSheetRows> rows;
        for (int r = 0; r < kSheetRows; ++r) {
            const RowNumbers& n = kRows[static_cast<std::size_t>(r)];
            SheetRowNames& row = rows[static_cast<std::size_t>(r)];
            row.label = name("Label", n.label);
            for (int i = 0; i < 5; ++i) {
                row.boxes[static_cast<std::size_t>(i)] = name("Edit", n.firstMain + i);
            }
            row.boxes[kBonusBox] = name("Edit", n.bonus);
            row.boxes[kExtraBox] = name("Edit", n.extra);
            row.hitLabel = name("Label", n.hitLabel);
            row.sumLabel = name("Label", n.sumLabel);
            row.editButton = QStringLiteral("Tipp%1Edit").arg(r + 1);
        }
        return rows;
    }();
    return names;
}

QString rowCaption(int row) {
    return QStringLiteral("%1. Tipp").arg(row + 1);
}

} // namespace kk
