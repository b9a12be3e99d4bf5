#include "submit/ScriptRefresh.h"

#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "net/ServiceClient.h"
#include "submit/ClickScript.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStringDecoder>

#include <algorithm>

namespace kk {

namespace {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isPlainScriptName(const QString& name) {
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.'))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
               c == QLatin1Char(' ') || c == QLatin1Char('.');
    });
}

// How far the service's date of a script may lie ahead of this machine's clock.
constexpr qint64 kAllowedClockAheadSecs = 5 * 60;

QByteArray fingerprint(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Beside the script, hidden: the fingerprints of what refreshes wrote into it, one a line, the
// latest first.
QString refreshMarkPath(const QString& scriptPath) {
    const QFileInfo script(scriptPath);
    return script.dir().filePath(QLatin1Char('.') + script.fileName() + QStringLiteral(".refreshed"));
}

bool isRefreshOutput(const QString& scriptPath, const QByteArray& contents) {
    QFile mark(refreshMarkPath(scriptPath));
    return mark.open(QIODevice::ReadOnly) && mark.read(256).split('\n').contains(fingerprint(contents));
}

} // namespace

std::optional<QUrl> scriptRefreshAddress(const QString& serviceAddress, const QString& scriptPath) {
    const std::optional<QUrl> base = serviceBaseAddress(serviceAddress);
    if (!base) {
        return std::nullopt;
    }
    const bool https = base->scheme() == QLatin1String("https");
    if (!https && !isLoopbackHost(base->host())) {
        return std::nullopt;
    }
    const QString name = QFileInfo(scriptPath).fileName();
    if (!isPlainScriptName(name)) {
        return std::nullopt;
    }
    QUrl address = *base;
    address.setPath(base->path() + QStringLiteral("scripts/") + name + QStringLiteral(".txt"));
    return address;
}

bool isAcceptableScriptBody(const QByteArray& body) {
    if (body.size() > kClickScriptLimit || body.contains('\0')) {
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    Q_UNUSED(text)
    return !utf8.hasError();
}

bool isScriptInFolder(const QString& scriptPath, const QString& scriptFolder) {
    const QFileInfo script(scriptPath);
    if (!isPlainScriptName(script.fileName())) {
        return false;
    }
    const QString folder = QFileInfo(scriptFolder).canonicalFilePath();
    const QFileInfo resolved(script.canonicalFilePath());
    return !folder.isEmpty() && resolved.isFile() && resolved.absolutePath() == folder;
}

RefreshResult refreshClickScript(const QString& serviceAddress, const QString& scriptPath,
                                 const QString& scriptFolder, const ServiceClient::CancelHook& cancellable,
                                 int timeoutMs) {
    if (serviceAddress.trimmed().isEmpty()) {
        return {RefreshOutcome::Kept, kk::text(kk::msg::ScriptNotRefreshedNoService)};
    }
    if (!QFileInfo(scriptPath).isFile()) {
        return {RefreshOutcome::Kept, kk::text(kk::msg::ScriptNotRefreshedMissing)};
    }
    if (!isScriptInFolder(scriptPath, scriptFolder)) {
        return {RefreshOutcome::Refused, kk::text(kk::msg::ScriptNotRefreshedOutsideFolder)};
    }
    const std::optional<QUrl> address = scriptRefreshAddress(serviceAddress, scriptPath);
    if (!address) {
        return {RefreshOutcome::Refused, kk::text(kk::msg::ScriptNotRefreshedInsecure)};
    }

    ServiceCallOptions options;
    // One deadline for the whole request: the window waits for it.
    options.timeoutMs = timeoutMs;
    options.deadlineMs = timeoutMs;
    options.maxBody = kClickScriptLimit;
    // A redirect elsewhere could hand the tool a script from anybody.
    options.sameOriginRedirectsOnly = true;
    const ServiceAnswer answer = ServiceClient::fetch(*address, options, cancellable);

    switch (answer.kind) {
    case ServiceAnswer::Kind::TooLarge:
        return {RefreshOutcome::Refused,
                kk::text(kk::msg::ScriptNotRefreshedTooLarge).arg(kClickScriptLimit / 1024)};
    case ServiceAnswer::Kind::Redirected:
        return {RefreshOutcome::Refused, kk::text(kk::msg::ScriptNotRefreshedRedirected)};
    case ServiceAnswer::Kind::Failed:
        return {RefreshOutcome::Failed, kk::text(kk::msg::ScriptNotRefreshedBecause).arg(answer.error)};
    case ServiceAnswer::Kind::Answered:
        break;
    }
    if (answer.status < 200 || answer.status > 299) {
        return {RefreshOutcome::Failed, kk::text(kk::msg::ScriptNotRefreshedStatus).arg(answer.status)};
    }
    if (!isAcceptableScriptBody(answer.body)) {
        return {RefreshOutcome::Refused,
                kk::text(kk::msg::ScriptNotRefreshedNotText).arg(kClickScriptLimit / 1024)};
    }
    const QDateTime modified = answer.lastModified;
    if (!modified.isValid()) {
        return {RefreshOutcome::Failed, kk::text(kk::msg::ScriptNotRefreshedNoDate)};
    }
    // A date ahead of this machine's clock would count as newer than every edit the user makes
    // from now on; a few minutes of clock difference are allowed.
    if (modified > QDateTime::currentDateTimeUtc().addSecs(kAllowedClockAheadSecs)) {
        return {RefreshOutcome::Refused, kk::text(kk::msg::ScriptNotRefreshedFuture)};
    }
    QFile local(scriptPath);
    if (modified <= QFileInfo(scriptPath).lastModified() || !local.open(QIODevice::ReadOnly)) {
        return {RefreshOutcome::Kept, kk::text(kk::msg::ScriptUpToDate)};
    }
    const QByteArray previous = local.readAll();
    local.close();
    if (previous == answer.body) {
        return {RefreshOutcome::Kept, kk::text(kk::msg::ScriptUpToDate)};
    }
    try {
        // The backup keeps the user's own version. A script that is still exactly what an earlier
        // refresh wrote is the service's, not the user's: backing it up would push the user's
        // version out of the backup.
        const bool previousIsRefreshOutput = isRefreshOutput(scriptPath, previous);
        if (!previousIsRefreshOutput) {
            writeFileAtomically(scriptPath + QStringLiteral(".bak"), previous);
        }
        // The mark goes first: written after the script, a failure between the two would leave
        // the service's text unmarked, and the next refresh would back it up over the user's
        // version. Should the script's write fail after it, the mark still knows the service's
        // text the script holds, if it holds one.
        QByteArray mark = fingerprint(answer.body);
        if (previousIsRefreshOutput) {
            mark += '\n' + fingerprint(previous);
        }
        writeFileAtomically(refreshMarkPath(scriptPath), mark);
        writeFileAtomically(scriptPath, answer.body);
    } catch (const FileError& error) {
        return {RefreshOutcome::Failed, QString::fromUtf8(error.what())};
    }
    return {RefreshOutcome::Replaced,
            kk::text(kk::msg::ScriptRefreshed).arg(QFileInfo(scriptPath).fileName())};
}

} // namespace kk
