#include "submit/ScriptRefresh.h"

#include "draws/DrawUpdate.h"
#include "submit/ClickScript.h"
#include "tips/TipFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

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
                                 const QString& scriptFolder, int timeoutMs) {
    if (serviceAddress.trimmed().isEmpty()) {
        return {RefreshOutcome::Kept, QStringLiteral("Script nicht aktualisiert: kein Dienst eingestellt")};
    }
    if (!QFileInfo(scriptPath).isFile()) {
        return {RefreshOutcome::Kept, QStringLiteral("Script nicht aktualisiert: die Datei fehlt")};
    }
    if (!isScriptInFolder(scriptPath, scriptFolder)) {
        return {RefreshOutcome::Refused,
                QStringLiteral("Script nicht aktualisiert: es liegt nicht im Script-Ordner")};
    }
    const std::optional<QUrl> address = scriptRefreshAddress(serviceAddress, scriptPath);
    if (!address) {
        return {RefreshOutcome::Refused,
                QStringLiteral("Script nicht aktualisiert: der Dienst ist weder https noch lokal")};
    }

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QNetworkRequest request = serviceRequest(*address);
    request.setTransferTimeout(timeoutMs);
    // A redirect elsewhere could hand the tool a script from anybody.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = network.get(request);
    bool oversize = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (received > kClickScriptLimit || total > kClickScriptLimit) {
            oversize = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    timeout.start(timeoutMs);
    if (!reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    timeout.stop();

    if (oversize) {
        return {RefreshOutcome::Refused,
                QStringLiteral("Script nicht aktualisiert: die Antwort ist größer als %1 KiB")
                    .arg(kClickScriptLimit / 1024)};
    }
    if (reply->error() == QNetworkReply::InsecureRedirectError) {
        return {RefreshOutcome::Refused,
                QStringLiteral("Script nicht aktualisiert: Weiterleitung zu einem anderen Server")};
    }
    if (reply->error() != QNetworkReply::NoError) {
        return {RefreshOutcome::Failed,
                QStringLiteral("Script nicht aktualisiert: %1").arg(reply->errorString())};
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        return {RefreshOutcome::Failed, QStringLiteral("Script nicht aktualisiert: Status %1").arg(status)};
    }
    const QByteArray body = reply->readAll();
    if (!isAcceptableScriptBody(body)) {
        return {RefreshOutcome::Refused,
                QStringLiteral("Script nicht aktualisiert: die Antwort ist kein Text bis %1 KiB")
                    .arg(kClickScriptLimit / 1024)};
    }
    const QDateTime modified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
    if (!modified.isValid()) {
        return {RefreshOutcome::Failed,
                QStringLiteral("Script nicht aktualisiert: die Antwort trägt kein Datum")};
    }
    QFile local(scriptPath);
    if (modified <= QFileInfo(scriptPath).lastModified() || !local.open(QIODevice::ReadOnly)) {
        return {RefreshOutcome::Kept, QStringLiteral("Script ist aktuell")};
    }
    const QByteArray previous = local.readAll();
    local.close();
    try {
        writeFileAtomically(scriptPath + QStringLiteral(".bak"), previous);
        writeFileAtomically(scriptPath, body);
    } catch (const TipFileError& error) {
        return {RefreshOutcome::Failed, QString::fromUtf8(error.what())};
    }
    return {RefreshOutcome::Replaced,
            QStringLiteral("Script aktualisiert: %1").arg(QFileInfo(scriptPath).fileName())};
}

} // namespace kk
