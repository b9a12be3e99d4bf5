#include "draws/DrawCsv.h"

namespace kk {} // namespace kk
