#include "tips/TipFile.h"

#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/LineReader.h"
#include "base/MessageTable.h"

#include <QStringList>

namespace kk {

QByteArray tipFileText(const Sheet& sheet) {
    QByteArray text;
    for (const SheetRow& row : sheet) {
        if (row.boxes[0].isEmpty()) {
            continue;
        }
        const QStringList fields(row.boxes.begin(), row.boxes.end());
        text += fields.join(QLatin1Char(',')).toLatin1();
        text += "\r\n";
    }
    return text;
}

TipFileRows splitTipFile(const QByteArray& contents) {
    TipFileRows rows{};
    LineReader lines(contents);
    for (std::size_t row = 0; row < rows.size() && !lines.atEnd(); ++row) {
        const QByteArrayView line = lines.next();
        QString rest = QString::fromLatin1(line);

        std::array<QString, kBoxesPerRow>& boxes = rows[row];
        for (int box = 0; box <= kBonusBox; ++box) {
            const qsizetype comma = rest.indexOf(QLatin1Char(','));
            if (comma < 0) {
                continue;
            }
            boxes[static_cast<std::size_t>(box)] = rest.left(comma);
            rest.remove(0, comma + 1);
        }
        boxes[kExtraBox] = rest;
    }
    return rows;
}

Sheet sheetFromTipFile(const QByteArray& contents) {
    const TipFileRows rows = splitTipFile(contents);
    Sheet sheet;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t box = 0; box < kBoxesPerRow; ++box) {
            const int upper = box < kBonusBox ? kMainMax : kBonusMax;
            sheet[row].boxes[box] = checkedBoxText(rows[row][box], upper);
        }
    }
    return sheet;
}

QByteArray readTipFile(const QString& path) {
    try {
        return readRegularFile(path, kTipFileReadLimit, kk::text(kk::msg::TipFileCannotBeRead));
    } catch (const FileError& error) {
        throw TipFileError(error.what());
    }
}

QString offeredTipFileName(const QDate& pickerDate) {
    return nextDrawDay(pickerDate).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".vlt");
}

} // namespace kk
