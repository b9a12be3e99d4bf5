#include "TipsFile.h"

#include "CommandLine.h"
#include "base/BoxValue.h"

#include <QFile>
#include <QStringDecoder>

namespace kk::cli {

Sheet parseTips(const QByteArray& contents) {
    // Tips files are typed by hand or written by scripts; only digits matter, so UTF-8 (with or
    // without a byte-order mark, which the decoder drops) covers them.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(contents);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    // Blank lines at the end are the file's last line break or empty rows: both change nothing.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) {
        lines.removeLast();
    }
    if (lines.size() > kSheetRows) {
        usageError(QStringLiteral("the tips file has %1 rows; the sheet holds %2")
                       .arg(lines.size())
                       .arg(kSheetRows));
    }

    Sheet sheet;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        if (lines[row].trimmed().isEmpty()) {
            continue;
        }
        const QStringList fields = lines[row].split(QLatin1Char(','));
        if (fields.size() > kBoxesPerRow) {
            usageError(QStringLiteral("line %1 of the tips file has %2 fields; a row has at most %3")
                           .arg(row + 1)
                           .arg(fields.size())
                           .arg(kBoxesPerRow));
        }
        for (qsizetype box = 0; box < fields.size(); ++box) {
            const int upper = box < kBonusBox ? kMainMax : kBonusMax;
            sheet[row].boxes[box] = checkedBoxText(fields[box].trimmed(), upper);
        }
    }
    return sheet;
}

Sheet readTipsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        usageError(QStringLiteral("cannot read the tips file \"%1\": %2").arg(path, file.errorString()));
    }
    return parseTips(file.readAll());
}

} // namespace kk::cli
