#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kk {

/// How long a transfer may go without receiving anything before it is given up.
inline constexpr int kServiceTimeoutMs = 5000;
/// How long one request may take in all, however slowly its bytes trickle in.
inline constexpr int kServiceDeadlineMs = 60000;
/// The largest answer the program takes from the service; a larger one is stopped and refused.
inline constexpr qint64 kMaxServiceAnswer = 64 * 1024;

/// The service base address of a setting: an absolute http or https address, completed with a
/// final '/'. No value for anything else.
std::optional<QUrl> serviceBaseAddress(const QString& setting);

/// The proxy of the internet page.
struct ProxySetting {
    QString host; ///< empty: no proxy
    QString port; ///< text of the port box, converted before every request
};

/// The proxy a setting names: none for an empty host. No value when the port text is no port
/// number (it is converted even without a host); `proxyPortError` is then the message.
std::optional<QNetworkProxy> networkProxy(const ProxySetting& setting);
QString proxyPortError(const ProxySetting& setting);

/// How one request is sent.
struct ServiceCallOptions {
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    int timeoutMs = kServiceTimeoutMs;   ///< without any byte for this long the transfer fails
    int deadlineMs = kServiceDeadlineMs; ///< the whole request fails after this long
    qint64 maxBody = kMaxServiceAnswer;
    /// Redirects are followed only within the same scheme, host and port (scripts the automation
    /// tool runs must come from the service itself); otherwise up to 15 redirects anywhere.
    bool sameOriginRedirectsOnly = false;
};

/// What one request brought, judged by the one rule of the program: an answer counts only when it
/// arrived whole. A transfer that broke off (cut short, reset, timed out, refused, too many
/// redirects, a proxy failure) is a failed request whatever status line came before the break, so
/// nothing of it is ever taken for the service's word. The plain body is asked for
/// ("Accept-Encoding: identity"): an answer that comes encoded all the same (a Content-Encoding
/// other than identity) is a failed request too, as is any reply error that is not an error status
/// of 400 or above. An error status of a whole answer (404, 500, ...) is an answer: its meaning is
/// for the caller.
struct ServiceAnswer {
    enum class Kind {
        Answered,   ///< the whole answer: `status`, `statusLine`, `body`, `lastModified`
        Failed,     ///< no whole answer; `error` says why (`statusLine` may hold a status that came)
        TooLarge,   ///< the answer is larger than the limit; its transfer was stopped
        Redirected, ///< a redirect left the service's origin (only with sameOriginRedirectsOnly)
    };
    Kind kind = Kind::Failed;
    int status = 0;         ///< HTTP status code; 0 when none came
    QString statusLine;     ///< status code and reason phrase as they came; empty when none came
    QByteArray body;        ///< only for Answered
    QDateTime lastModified; ///< the Last-Modified header; invalid when there was none
    /// The body came with neither a length nor chunks: it ended where the connection closed, so a
    /// cut in the network cannot be told from its end.
    bool closeDelimited = false;
    QString error; ///< why the request failed

    bool answered() const { return kind == Kind::Answered; }
};

/// The one client of the maker's service: every request of the program (draw update, cart, script
/// refresh) goes out with the same user agent, Accept headers, time-outs, redirect rule and size
/// limit, and its reply is judged by the same rule. One request at a time per client; runs on the
/// event loop of the calling thread.
class ServiceClient : public QObject {
    Q_OBJECT
public:
    explicit ServiceClient(QObject* parent = nullptr);
    ~ServiceClient() override;

    /// Sends a GET for `address`; finished() follows once, from the event loop, unless abort() is
    /// called first. A request still on its way is aborted.
    void get(const QUrl& address, const ServiceCallOptions& options = {});
    /// Drops the request on its way, if any; finished() is not emitted for it.
    void abort();
    bool busy() const { return m_reply != nullptr; }

    /// Drops the request on its way, if any, and reports it as failed, cancelled by the user.
    void cancel();

    /// Offered the means to cancel a fetch: `context` lives as long as the wait, `cancel` ends it.
    using CancelHook = std::function<void(QObject& context, const std::function<void()>& cancel)>;

    /// Sends a GET and waits for its end in a local event loop: windows keep painting, and user
    /// input waits unless a `cancellable` hook is given, which is offered the cancel (a dialog
    /// connects its Cancel button to it). For short requests of a dialog.
    static ServiceAnswer fetch(const QUrl& address, const ServiceCallOptions& options = {},
                               const CancelHook& cancellable = {});

Q_SIGNALS:
    void finished(const kk::ServiceAnswer& answer);

private:
    void onFinished(QNetworkReply* reply);

    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    bool m_tooLarge = false;
    bool m_pastDeadline = false;
    int m_timeoutMs = kServiceTimeoutMs;
    int m_deadlineMs = kServiceDeadlineMs;
};

} // namespace kk
