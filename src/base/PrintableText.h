#pragma once

#include <QString>

namespace kk {

/// `text` from outside (a service's reason phrase or page, a file's line) made safe to print on a
/// terminal: every control character but the line break and the tab (C0, DEL and C1, which
/// start escape sequences that could rewrite the screen or the window title) becomes '?'.
QString printableText(const QString& text);

} // namespace kk
