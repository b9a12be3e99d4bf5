#include "submit/Cart.h"

#include "base/MessageTable.h"
#include "base/WebAddress.h"
#include "net/LocalWait.h"

#include <QTimer>

namespace kk {

namespace {

const QString kEmptyRow = QStringLiteral(",,,,,,");

} // namespace

QString cartRowText(const SheetRow& row) {
    return QStringList(row.boxes.begin(), row.boxes.end()).join(QLatin1Char(','));
}

int cartRowCount(const CartBatch& rows) {
    int count = 0;
    for (std::size_t place = 0; place < rows.size(); ++place) {
        if (rows[place] != kEmptyRow) {
            count = static_cast<int>(place) + 1;
        }
    }
    return count;
}

QUrl cartRequestAddress(const QUrl& service, int rowsToCompute) {
    return service.resolved(
        QUrl(QStringLiteral("lotto/lotto.asp?Spiel=Kronkugel&Wo=Lottoland&Tipps=%1").arg(rowsToCompute)));
}

QString cartFallbackBase(const QUrl& service) {
    return service.resolved(QUrl(QStringLiteral("lotto/warenkorb2.asp?"))).toString();
}

QString cartAddress(const QString& base, const CartBatch& rows) {
    QString address =
        base + QStringLiteral("kasten1=[KASTEN1]&") +
        QStringLiteral("kasten2=[KASTEN2]&kasten3=[KASTEN3]&kasten4=[KASTEN4]&kasten5=[KASTEN5]&") +
        QStringLiteral("kasten6=[KASTEN6]");
    // Each placeholder is replaced once, at its first place; a base address that happened to
    // hold one keeps the later ones.
    for (std::size_t place = 0; place < rows.size(); ++place) {
        const QString placeholder = QStringLiteral("[KASTEN%1]").arg(place + 1);
        const qsizetype at = address.indexOf(placeholder);
        if (at >= 0) {
            address.replace(at, placeholder.size(), rows[place]);
        }
    }
    return address + QStringLiteral("&Tipps=") + QString::number(cartRowCount(rows));
}

QStringList cartAddresses(const QString& base, const Sheet& sheet) {
    const auto batch = [&sheet](std::size_t first) {
        CartBatch rows;
        for (std::size_t place = 0; place < rows.size(); ++place) {
            rows[place] = cartRowText(sheet[first + place]);
        }
        return rows;
    };
    QStringList addresses{cartAddress(base, batch(0))};
    if (cartRowText(sheet[6]) != kEmptyRow) {
        addresses << cartAddress(base, batch(6));
    }
    return addresses;
}

std::optional<QString> cartAddressesTooLong(const QStringList& addresses) {
    for (const QString& address : addresses) {
        if (address.size() > kMostCartAddress) {
            return kk::text(kk::msg::CartAddressTooLong).arg(kMostCartAddress);
        }
    }
    return std::nullopt;
}

CartAnswer interpretCartAnswer(int status, const QByteArray& body, const QUrl& service) {
    CartAnswer answer;
    if (status >= 400) {
        if (body.contains("Mitteilung")) {
            answer.kind = CartAnswer::Kind::Message;
            answer.page = body;
            return answer;
        }
        answer.kind = CartAnswer::Kind::Base;
        answer.base = cartFallbackBase(service);
        return answer;
    }
    answer.kind = CartAnswer::Kind::Base;
    // The text that is checked is the text that is used: blanks and a line break around the
    // address go, before the check.
    answer.base = QString::fromUtf8(body).trimmed();
    // Only a web address is ever opened: anything else (a file, a program, another scheme)
    // gives way to the fixed cart address.
    if (!webAddress(answer.base)) {
        answer.note = kk::text(kk::msg::CartNoWebAddress);
        answer.base = cartFallbackBase(service);
    }
    return answer;
}

CartRequest::CartRequest(QObject* parent) : QObject(parent), m_client(std::make_unique<ServiceClient>()) {
    connect(m_client.get(), &ServiceClient::finished, this, [this](const ServiceAnswer& answer) {
        if (answer.answered()) {
            Q_EMIT finished(interpretCartAnswer(answer.status, answer.body, m_service));
            return;
        }
        // A broken transfer is no answer: nothing of it may become a cart address.
        CartAnswer failed;
        failed.error = kk::text(kk::msg::CartServiceUnreachable).arg(answer.error);
        Q_EMIT finished(failed);
    });
}

CartRequest::~CartRequest() = default;

void CartRequest::fail(const QString& error) {
    CartAnswer answer;
    answer.error = error;
    // Emitted from the event loop, as every other ending is.
    QTimer::singleShot(0, this, [this, answer] { Q_EMIT finished(answer); });
}

void CartRequest::start(const QString& serviceAddress, int rowsToCompute, const ProxySetting& proxy) {
    const std::optional<QUrl> service = serviceBaseAddress(serviceAddress);
    if (!service) {
        fail(kk::text(kk::msg::CartNoService));
        return;
    }
    m_service = *service;
    const std::optional<QNetworkProxy> named = networkProxy(proxy);
    if (!named) {
        fail(proxyPortError(proxy));
        return;
    }
    ServiceCallOptions options;
    options.proxy = *named;
    m_client->get(cartRequestAddress(m_service, rowsToCompute), options);
}

CartAnswer CartRequest::fetch(const QString& serviceAddress, int rowsToCompute, const ProxySetting& proxy) {
    CartRequest request;
    return waitForResult<CartAnswer>(&request, &CartRequest::finished,
                                     [&] { request.start(serviceAddress, rowsToCompute, proxy); });
}

} // namespace kk
