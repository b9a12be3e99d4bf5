#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace kk {

/// The string-to-integer conversion the whole program uses for box texts: optional leading
/// blanks, an optional sign and decimal digits, nothing after them, within the range of a 32-bit
/// integer. Anything else (empty text, letters, trailing characters) yields no value.
std::optional<int> strToInt(QStringView text);

/// The text a sheet box keeps after the value check of a change: empty when the text is not a
/// number or lies outside 1..upper, otherwise the number in plain decimal ("07" and "+7" become
/// "7"). `upper` is 69 for main numbers and 26 for bonus boxes and extra cells.
QString checkedBoxText(const QString& text, int upper);

} // namespace kk
