// A list file (".vlw") as outside input: whatever a user or another program wrote. The reader
// takes any bytes; the pool rebuilt from what it read either holds only ticked numbers, each as
// often as its weight says, or names the first weight it refuses.

#include "base/BoxValue.h"
#include "generate/NumberList.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    const kk::NumberList list = kk::readNumberList(buffer);

    // What was read saves to a file that reads back the same, as long as it fits what is read.
    QByteArray saved = kk::numberListFileBytes(list);
    if (saved.size() <= kk::kMaxListFileBytes) {
        QBuffer again(&saved);
        if (!again.open(QIODevice::ReadOnly) || kk::readNumberList(again) != list) {
            std::abort();
        }
    }

    const auto rebuilt = kk::poolFromWeights(list);
    if (const auto* error = std::get_if<kk::WeightError>(&rebuilt)) {
        const kk::NumberListEntry& entry = list[static_cast<std::size_t>(error->number - 1)];
        const std::optional<int> weight = kk::strToInt(entry.weight);
        if (!entry.checked || entry.weight != error->text || (weight && *weight <= kk::kMaxWeight) ||
            kk::weightErrorText(*error).isEmpty()) {
            std::abort();
        }
        return 0;
    }
    std::array<int, kk::kListNumbers + 1> counts{};
    for (const std::uint8_t number : std::get<std::vector<std::uint8_t>>(rebuilt)) {
        if (number < 1 || number > kk::kListNumbers) {
            std::abort();
        }
        ++counts[number];
    }
    for (int n = 1; n <= kk::kListNumbers; ++n) {
        const kk::NumberListEntry& entry = list[static_cast<std::size_t>(n - 1)];
        const int weight = entry.weight.isEmpty() ? 0 : kk::strToInt(entry.weight).value_or(-1);
        const int expected = !entry.checked ? 0 : weight == 0 ? 2 : std::max(weight + 1, 0);
        if (counts[static_cast<std::size_t>(n)] != expected) {
            std::abort();
        }
    }
    return 0;
}
