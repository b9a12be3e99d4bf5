#include "app/Folders.h"

#include "app/InstallLayout.h"
#include "base/MessageTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kk {

namespace {

// The file whose presence marks a folder of shipped resources.
const QString kResourceMark = QStringLiteral("yippee.wav");

QString installedFolder(const QString& programDir, const char* relative) {
    return withTrailingSlash(
        QDir::cleanPath(withTrailingSlash(programDir) + QString::fromUtf8(relative)));
}

} // namespace

QString withTrailingSlash(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/'))) {
        return folder;
    }
    return folder + QLatin1Char('/');
}

bool isInstalledCopy(const QString& programDir) {
    return !QFileInfo::exists(withTrailingSlash(programDir) + kResourceMark) &&
           QFileInfo::exists(installedFolder(programDir, kInstalledResourceFolder) + kResourceMark);
}

QString homeFolder(const QString& programDir) {
    // The folder of an installed copy belongs to the system, even to a user who may write there
    // (root), so the user's draws, tips and reports go to the user's data folder instead.
    if (!isInstalledCopy(programDir) && QFileInfo(programDir).isWritable()) {
        return withTrailingSlash(programDir);
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return withTrailingSlash(data);
}

QString resourceFolder(const QString& programDir) {
    return isInstalledCopy(programDir) ? installedFolder(programDir, kInstalledResourceFolder)
                                       : withTrailingSlash(programDir);
}

QString helperFolder(const QString& programDir) {
    return isInstalledCopy(programDir) ? installedFolder(programDir, kInstalledHelperFolder)
                                       : withTrailingSlash(programDir);
}

QString provideSampleScripts(const QString& resourceFolder, const QString& home) {
    const QDir shipped(resourceFolder + QStringLiteral("Script"));
    const QString target = home + QStringLiteral("Script");
    if (QFileInfo(resourceFolder).canonicalFilePath() == QFileInfo(home).canonicalFilePath() ||
        !shipped.exists() || QFileInfo::exists(target)) {
        return {};
    }
    const auto failed = [&target](const QString& cause) {
        return kk::text(kk::msg::SampleScriptsNotCopied).arg(QDir::toNativeSeparators(target), cause);
    };
    // The scripts go into a folder of their own first, which takes the name Script only when it
    // holds all of them: a Script folder, once there, is the user's for good.
    QTemporaryDir staging(home + QStringLiteral("Script.XXXXXX.tmp"));
    if (!staging.isValid()) {
        return failed(staging.errorString());
    }
    for (const QString& name : shipped.entryList({QStringLiteral("*.vks")}, QDir::Files)) {
        QFile script(shipped.filePath(name));
        if (!script.copy(staging.filePath(name))) {
            return failed(name + QStringLiteral(": ") + script.errorString());
        }
    }
    if (::rename(QFile::encodeName(staging.path()).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        // Another copy of the program, started at the same moment, was first.
        if (QFileInfo(target).isDir()) {
            return {};
        }
        return failed(QString::fromLocal8Bit(std::strerror(error)));
    }
    staging.setAutoRemove(false);
    return {};
}

} // namespace kk
