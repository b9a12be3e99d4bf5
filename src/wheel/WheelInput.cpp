#include "wheel/WheelInput.h"

#include <QRegularExpression>

#include <algorithm>

namespace kk {

NumberText numbersFromText(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    NumberText result;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // Digits only: "+5" or "0x10" are no numbers a player types.
        const bool digits = std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
        if (!ok || !digits) {
            result.bad = part;
            return result;
        }
        result.numbers.push_back(value);
    }
    return result;
}

} // namespace kk
