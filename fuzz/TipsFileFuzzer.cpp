// A tips file as outside input: whatever a user or a script wrote. The reader either fills the
// sheet through the value check of the boxes or refuses the file with a usage error.

#include "CommandLine.h"
#include "TipsFile.h"

#include "base/BoxValue.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const kk::Sheet sheet = kk::cli::parseTips(bytes);
        // Whatever was read is what a sheet box would hold.
        for (const kk::SheetRow& row : sheet) {
            for (std::size_t box = 0; box < row.boxes.size(); ++box) {
                const int upper = box < kk::kBonusBox ? kk::kMainMax : kk::kBonusMax;
                if (kk::checkedBoxText(row.boxes[box], upper) != row.boxes[box]) {
                    std::abort();
                }
            }
        }
    } catch (const kk::cli::UsageError&) {
    }
    return 0;
}
