#pragma once

#include <QString>

namespace kk {

/// `text` from outside (a service's reason phrase or page, a file's line or field, a note) made
/// safe to print on a terminal, the one rule for every such text the command line prints: a
/// control character (C0, DEL and C1, which start escape sequences that could rewrite the screen
/// or the window title) is shown as "\xHH", a direction control (U+061C, U+200E, U+200F,
/// U+202A..U+202E, U+2066..U+2069, which turn the text after it around) as "\uHHHH". The tab and a
/// line break (LF, or CR LF) stay; a lone CR is shown escaped.
QString printableText(const QString& text);

/// Whether `c` is one of the direction controls printableText escapes.
bool isDirectionControl(char16_t c);

} // namespace kk
