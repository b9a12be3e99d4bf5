#pragma once

#include <QString>

namespace kk {

/// A folder path that ends in exactly one '/' (a root such as "/" keeps its single slash).
QString withTrailingSlash(const QString& folder);

/// Whether the program in `programDir` is an installed copy: its shipped resources are not beside
/// it but in the install's share/kronkugel folder. A portable copy and the build tree keep them
/// beside the program.
bool isInstalledCopy(const QString& programDir);

/// The program folder (`Home`): where the draw database, tip files, reports and scripts live. For
/// an installed copy, and for a portable copy whose folder is not writable, it is the user's data
/// folder, created on demand; otherwise the folder of the program file. Always ends in '/'.
QString homeFolder(const QString& programDir);

/// The folder of shipped read-only resources (sound, language files, scripts, README): the
/// program folder, or the install's share/kronkugel folder for an installed copy. Always ends
/// in '/'.
QString resourceFolder(const QString& programDir);

/// The folder of the helper programs (the stand-in browser-automation tool): the program folder,
/// or the install's libexec/kronkugel folder for an installed copy. Always ends in '/'.
QString helperFolder(const QString& programDir);

/// Gives a new `Home` the sample click scripts: when `home` has no Script folder yet and the
/// resource folder is another folder with one, the shipped scripts are copied into a new folder
/// that takes the name Script once it holds all of them. A Script folder that exists is never
/// touched, so scripts the user deleted or edited stay as the user left them. Returns why the copy
/// failed, or an empty text; after a failure there is no Script folder, and the next start tries
/// again.
QString provideSampleScripts(const QString& resourceFolder, const QString& home);

} // namespace kk
