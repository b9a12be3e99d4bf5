#pragma once

#include "check/HitCheck.h"

#include <QByteArray>

namespace kk {

/// The contents of a tip file for `sheet`: one line per row whose first main-number box is not
/// empty, in sheet order, each the seven box texts as they stand (five main numbers, bonus ball,
/// extra cell) separated by commas and ended by CR LF.
QByteArray tipFileText(const Sheet& sheet);

} // namespace kk
