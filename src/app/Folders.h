#pragma once

#include <QString>

namespace kk {

/// A folder path that ends in exactly one '/' (a root such as "/" keeps its single slash).
QString withTrailingSlash(const QString& folder);

/// The program folder (`Home`): where the draw database, tip files and reports live. It is the
/// folder of the program file when that folder is writable (a portable copy or the build tree);
/// otherwise the user's data folder, created on demand. Always ends in '/'.
QString homeFolder(const QString& programDir);

/// The folder of shipped read-only resources (sound, language files, scripts): the program folder
/// when it holds them, else the install's share/kronkugel folder. Always ends in '/'.
QString resourceFolder(const QString& programDir);

} // namespace kk
