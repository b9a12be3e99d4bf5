#pragma once

#include "net/ServiceClient.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kk {

/// How a refresh of a click script from the maker's service ended.
enum class RefreshOutcome {
    Replaced, ///< a newer script replaced the local one; the old one is kept as NAME.bak
    Kept,     ///< the service's script is not newer, no service address is set, or no local script
    Refused,  ///< the address, the answer or the script name is not acceptable
    Failed,   ///< no usable answer (no connection, error status, no date, time-out)
};

struct RefreshResult {
    RefreshOutcome outcome;
    QString note; ///< one line for the status bar; never contains a parameter of the script
};

/// Where the current version of the script `scriptPath` is fetched from: "/scripts/NAME.txt" on
/// the service `serviceAddress`. No value when the address is not https, or http to a loopback
/// host, since the tool runs what it downloads.
std::optional<QUrl> scriptRefreshAddress(const QString& serviceAddress, const QString& scriptPath);

/// The answer body is a script the tool may run: at most kClickScriptLimit bytes of valid UTF-8
/// text without NUL bytes.
bool isAcceptableScriptBody(const QByteArray& body);

/// True when `scriptPath` names a file directly inside `scriptFolder` (links resolved) whose name
/// is plain: letters, digits, blanks, '-', '_' and '.', not starting with '.'.
bool isScriptInFolder(const QString& scriptPath, const QString& scriptFolder);

/// Refreshes the local click script `scriptPath` from the service: asks for its current version
/// and, when the answer is whole, 2xx, acceptable text that differs from the local file and its
/// Last-Modified is later than the local file's modification time (and not in the future),
/// replaces the file in one step. The user's own version is kept as `scriptPath` + ".bak": a
/// script that is still exactly what an earlier refresh wrote is not backed up again, so a service
/// that dates every answer "now" never pushes the user's version out of the backup. Redirects are followed
/// only within the same scheme, host and port. Waits for the answer in a local event loop (so windows keep
/// painting) for at most `timeoutMs` in all, however slowly the answer trickles in; a `cancellable` hook
/// is offered the means to end the wait sooner (ServiceClient::fetch). Every other outcome leaves the
/// local script unchanged. Never throws.
RefreshResult refreshClickScript(const QString& serviceAddress, const QString& scriptPath,
                                 const QString& scriptFolder,
                                 const ServiceClient::CancelHook& cancellable = {},
                                 int timeoutMs = kServiceTimeoutMs);

} // namespace kk
