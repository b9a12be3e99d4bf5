#pragma once

#include "Commands.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace kk::test {

/// What one run of kronkugel-cli in-process gave: its exit status and both output streams.
struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

inline CliResult runCli(const QStringList& arguments) {
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = kk::cli::run(arguments, out, err);
    return result;
}

/// The characters of `text` that must not reach a terminal as they are: control characters but
/// the tab and a line break (LF, CR LF), and the direction controls. Empty when there is none.
inline QString rawControls(const QString& text) {
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak = c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        const bool control = (c < 0x20 && c != u'\t' && !lineBreak) || (c >= 0x7f && c <= 0x9f);
        const bool direction = c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
                               (c >= 0x2066 && c <= 0x2069);
        if (control || direction) {
            found += QStringLiteral("U+%1 ").arg(static_cast<int>(c), 4, 16, QLatin1Char('0'));
        }
    }
    return found;
}

} // namespace kk::test
