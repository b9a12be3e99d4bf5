#include "tips/TipFile.h"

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

} // namespace kk
