// A tip file as outside input: whatever a user, a script or another program wrote. The reader
// fills at most twelve rows, every box through its value check, and a sheet it gives is written
// and read back unchanged.

#include "base/BoxValue.h"
#include "tips/TipFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const kk::Sheet sheet = kk::sheetFromTipFile(bytes);
    for (const kk::SheetRow& row : sheet) {
        for (std::size_t box = 0; box < row.boxes.size(); ++box) {
            const int upper = box < kk::kBonusBox ? kk::kMainMax : kk::kBonusMax;
            if (kk::checkedBoxText(row.boxes[box], upper) != row.boxes[box]) {
                std::abort();
            }
        }
    }
    // Written rows come back in order, from row 1 down, each exactly as it was.
    const kk::Sheet reread = kk::sheetFromTipFile(kk::tipFileText(sheet));
    std::size_t next = 0;
    for (const kk::SheetRow& row : sheet) {
        if (row.boxes[0].isEmpty()) {
            continue;
        }
        if (reread[next++].boxes != row.boxes) {
            std::abort();
        }
    }
    return 0;
}
