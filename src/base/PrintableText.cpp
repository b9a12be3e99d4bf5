#include "base/PrintableText.h"

namespace kk {

QString printableText(const QString& text) {
    QString shown = text;
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u <= 0x9f)) {
            c = QLatin1Char('?');
        }
    }
    return shown;
}

} // namespace kk
