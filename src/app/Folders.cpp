#include "app/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kk {

QString withTrailingSlash(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder;
    }
    return folder + QLatin1Char('/');
}

QString homeFolder(const QString& programDir) {
    if (QFileInfo(programDir).isWritable()) {
        return withTrailingSlash(programDir);
    }
    // An installed copy: the program folder belongs to the system, so the user's draws, tips and
    // reports go to the user's data folder instead.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return withTrailingSlash(data);
}

QString resourceFolder(const QString& programDir) {
    const QString portable = withTrailingSlash(programDir);
    if (QFileInfo::exists(portable + QStringLiteral("yippee.wav"))) {
        return portable;
    }
    // bin/../share/kronkugel of an installed copy.
    return withTrailingSlash(QDir::cleanPath(portable + QStringLiteral("../share/kronkugel")));
}

} // namespace kk
