/*
 * Reads a tip file into a sheet for the commands, turning any TipFileError into a usage error that
 * carries its message.
 */
#include "TipsFile.h"

#include "CommandLine.h"
#include "tips/TipFile.h"

namespace kk::cli {

Sheet readTipsFile(const QString& path) {
    try {
        return sheetFromTipFile(readTipFile(path));
    } catch (const TipFileError& error) {
        usageError(QString::fromStdString(error.what()));
    }
}

} // namespace kk::cli
