#include "net/ServiceClient.h"

#include "base/BoxValue.h"
#include "base/MessageTable.h"
#include "base/Mutants.h"
#include "base/WebAddress.h"
#include "net/LocalWait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace kk {

namespace {

// Errors Qt derives from the status code of an answer that arrived whole: its meaning belongs to
// the caller. Every other error (network, proxy, a protocol breakdown, a resend) means the
// transfer itself failed.
bool isStatusError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

QNetworkRequest requestFor(const QUrl& address, const ServiceCallOptions& options) {
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setRawHeader("Accept", "text/html, */*");
    // The body as the service wrote it. A header set here also keeps Qt from offering and
    // decoding compressed bodies by itself: a stream it cannot decode (cut at a flush point, not
    // what its label says, a bomb) would otherwise come as an empty body with a status error.
    if (!planted(Mutant::UndecodableBodyAsEmpty)) {
        request.setRawHeader("Accept-Encoding", "identity");
    }
    request.setTransferTimeout(options.timeoutMs);
    request.setMaximumRedirectsAllowed(15);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.sameOriginRedirectsOnly ? QNetworkRequest::SameOriginRedirectPolicy
                                                         : QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// The codings the answer's Content-Encoding names beyond "identity", as they came; empty for a
// body that is not encoded.
QByteArray contentCodings(const QNetworkReply& reply) {
    QList<QByteArray> codings;
    for (const QByteArray& coding : reply.rawHeader("Content-Encoding").split(',')) {
        const QByteArray name = coding.trimmed();
        if (!name.isEmpty() && name.toLower() != "identity") {
            codings.append(name);
        }
    }
    return codings.join(", ");
}

} // namespace

std::optional<QUrl> serviceBaseAddress(const QString& setting) {
    std::optional<QUrl> url = webAddress(setting.trimmed());
    if (!url || url->host().isEmpty()) {
        return std::nullopt;
    }
    QString path = url->path();
    if (!path.endsWith(QLatin1Char('/'))) {
        url->setPath(path + QLatin1Char('/'));
    }
    url->setQuery(QString());
    url->setFragment(QString());
    return url;
}

std::optional<QNetworkProxy> networkProxy(const ProxySetting& setting) {
    const std::optional<int> port = strToInt(setting.port);
    if (!port || *port < 0 || *port > 65535) {
        return std::nullopt;
    }
    if (setting.host.isEmpty()) {
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
    return QNetworkProxy(QNetworkProxy::HttpProxy, setting.host, static_cast<quint16>(*port));
}

QString proxyPortError(const ProxySetting& setting) {
    return kk::text(kk::msg::ProxyPortInvalid).arg(setting.port);
}

ServiceClient::ServiceClient(QObject* parent)
    : QObject(parent), m_network(std::make_unique<QNetworkAccessManager>()) {}

ServiceClient::~ServiceClient() {
    abort();
}

void ServiceClient::abort() {
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ServiceClient::get(const QUrl& address, const ServiceCallOptions& options) {
    abort();
    m_tooLarge = false;
    m_pastDeadline = false;
    m_timeoutMs = options.timeoutMs;
    m_deadlineMs = options.deadlineMs;
    m_network->setProxy(options.proxy);
    QNetworkReply* reply = m_network->get(requestFor(address, options));
    m_reply = reply;
    const qint64 limit = options.maxBody;
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, limit](qint64 received, qint64 total) {
                if (received > limit || total > limit) {
                    m_tooLarge = true;
                    reply->abort();
                }
            });
    // A reply that trickles a byte now and then never meets the transfer time-out.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [this, reply] {
        m_pastDeadline = true;
        reply->abort();
    });
    deadline->start(options.deadlineMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void ServiceClient::onFinished(QNetworkReply* reply) {
    if (reply != m_reply) {
        return;
    }
    m_reply = nullptr;
    reply->deleteLater();

    ServiceAnswer answer;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (code.isValid()) {
        answer.status = code.toInt();
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        answer.statusLine = reason.isEmpty() ? code.toString() : code.toString() + QLatin1Char(' ') + reason;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (m_tooLarge) {
        answer.kind = ServiceAnswer::Kind::TooLarge;
        answer.error = kk::text(kk::msg::ServiceAnswerLargerKiB).arg(kMaxServiceAnswer / 1024);
    } else if (error == QNetworkReply::InsecureRedirectError) {
        answer.kind = ServiceAnswer::Kind::Redirected;
        answer.error = kk::text(kk::msg::ServiceRedirected);
    } else if (m_pastDeadline) {
        answer.error = kk::text(kk::msg::ServiceAnswerTookLonger).arg(m_deadlineMs / 1000);
    } else if (const QByteArray codings = contentCodings(*reply);
               code.isValid() && !codings.isEmpty() && !planted(Mutant::UndecodableBodyAsEmpty)) {
        // Only the plain body was asked for; an encoded one is no answer the program can read.
        answer.error = kk::text(kk::msg::ServiceAnswerEncoded).arg(QString::fromLatin1(codings));
    } else if (code.isValid() && (error == QNetworkReply::NoError ||
                                  (isStatusError(error) &&
                                   (answer.status >= 400 || planted(Mutant::UndecodableBodyAsEmpty))))) {
        // A status error only counts as an answer where the status is one: Qt reports other
        // troubles of a whole reply (a body it failed to decode) under the same codes.
        answer.kind = ServiceAnswer::Kind::Answered;
        answer.body = reply->readAll();
        answer.lastModified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
        // A body without a length ends where its transfer ended. Qt checks the last chunk of a
        // chunked body, but not always: a connection closed after some of the chunks has been seen
        // to finish as a whole answer. So a chunked body is held to the check of one the close ended.
        answer.closeDelimited = !reply->hasRawHeader("Content-Length") &&
                                !(planted(Mutant::ChunkedCutAccepted) &&
                                  reply->rawHeader("Transfer-Encoding").toLower().contains("chunked"));
    } else if (error == QNetworkReply::OperationCanceledError) {
        // The transfer time-out aborts the reply; nothing else here cancels one that is reported.
        answer.error = kk::text(kk::msg::ServiceNoAnswerWithin).arg(m_timeoutMs / 1000);
    } else {
        answer.error = reply->errorString();
    }
    Q_EMIT finished(answer);
}

void ServiceClient::cancel() {
    if (!busy()) {
        return;
    }
    abort();
    ServiceAnswer answer;
    answer.error = kk::text(kk::msg::ServiceRequestCancelled);
    Q_EMIT finished(answer);
}

ServiceAnswer ServiceClient::fetch(const QUrl& address, const ServiceCallOptions& options,
                                   const CancelHook& cancellable) {
    ServiceClient client;
    if (cancellable) {
        cancellable(client, [&client] { client.cancel(); });
    }
    return waitForResult<ServiceAnswer>(
        &client, &ServiceClient::finished, [&] { client.get(address, options); },
        cancellable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

} // namespace kk
