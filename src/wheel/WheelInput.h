#pragma once

#include <QString>

#include <vector>

namespace kk {

/// The numbers of a text as a player types a list of them: whole numbers separated by commas,
/// semicolons or blanks ("3, 7 12;40").
struct NumberText {
    std::vector<int> numbers;
    QString bad; ///< the first part that is no whole number (empty when every part is one)
};

NumberText numbersFromText(const QString& text);

} // namespace kk
