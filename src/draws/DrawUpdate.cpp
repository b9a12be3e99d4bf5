#include "draws/DrawUpdate.h"

#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "draws/DrawFile.h"
#include "platform/WebAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <unistd.h>

namespace kk {

namespace {

// Blanks and control characters around a field do not count.
QByteArrayView trimmedField(QByteArrayView field) {
    const auto blank = [](char c) {
        return static_cast<unsigned char>(c) <= ' ';
    };
    while (!field.isEmpty() && blank(field.front())) {
        field = field.sliced(1);
    }
    while (!field.isEmpty() && blank(field.back())) {
        field.chop(1);
    }
    return field;
}

std::optional<int> fieldValue(QByteArrayView field) {
    const QByteArrayView text = trimmedField(field);
    if (text.isEmpty() || text.size() > 11) {
        return std::nullopt;
    }
    return strToInt(QString::fromLatin1(text));
}

std::variant<ServiceDraw, QString> parseLine(QByteArrayView line) {
    // Seven fields: six commas, the seventh field is the rest of the line.
    std::array<QByteArrayView, 7> fields;
    for (std::size_t i = 0; i < 6; ++i) {
        const qsizetype comma = line.indexOf(',');
        if (comma < 0) {
            return QStringLiteral("%1 fields, expected 7").arg(i + 1);
        }
        fields[i] = line.first(comma);
        line = line.sliced(comma + 1);
    }
    fields[6] = line;
    std::array<int, 7> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::optional<int> value = fieldValue(fields[i]);
        if (!value) {
            return QStringLiteral("field %1 is not an integer").arg(i + 1);
        }
        values[i] = *value;
    }
    ServiceDraw draw;
    for (std::size_t i = 0; i < 5; ++i) {
        const int n = values[i];
        if (n < 1 || n > 69) {
            return QStringLiteral("main number %1 is outside 1..69").arg(n);
        }
        if (std::find(draw.main.begin(), draw.main.begin() + static_cast<std::ptrdiff_t>(i), n) !=
            draw.main.begin() + static_cast<std::ptrdiff_t>(i)) {
            return QStringLiteral("main number %1 is repeated").arg(n);
        }
        draw.main[i] = n;
    }
    draw.bonus = values[5];
    draw.multiplier = values[6];
    if (draw.bonus < 1 || draw.bonus > 26) {
        return QStringLiteral("bonus ball %1 is outside 1..26").arg(draw.bonus);
    }
    if (draw.multiplier < 0 || draw.multiplier > 255) {
        return QStringLiteral("multiplier %1 is outside 0..255").arg(draw.multiplier);
    }
    return draw;
}

QString statusLine(QNetworkReply* reply) {
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid()) {
        return {};
    }
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return reason.isEmpty() ? code.toString() : code.toString() + QLatin1Char(' ') + reason;
}

} // namespace

std::variant<std::vector<ServiceDraw>, BodyError> parseServiceBody(QByteArrayView body) {
    std::vector<ServiceDraw> draws;
    if (body.size() > kMaxServiceBody) {
        return BodyError{0, QStringLiteral("the answer is larger than %1 bytes").arg(kMaxServiceBody)};
    }
    int number = 0;
    while (!body.isEmpty()) {
        ++number;
        const qsizetype end = body.indexOf('\n');
        const QByteArrayView line = end < 0 ? body : body.first(end);
        body = end < 0 ? QByteArrayView() : body.sliced(end + 1);
        auto parsed = parseLine(line);
        if (const QString* reason = std::get_if<QString>(&parsed)) {
            return BodyError{number, *reason};
        }
        draws.push_back(std::get<ServiceDraw>(parsed));
    }
    return draws;
}

QDate nextUpdateDay(const QDate& day) {
    return day.addDays(day.dayOfWeek() == Qt::Wednesday ? 3 : 4);
}

QUrl drawDayAddress(const QUrl& serviceBase, const QDate& day) {
    return serviceBase.resolved(QUrl(QStringLiteral("lotto/uslotto.asp?Programm=Kronkugel&Datum=") +
                                     day.toString(QStringLiteral("yyyyMMdd"))));
}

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
    return QStringLiteral("'%1' is not a valid proxy port").arg(setting.port);
}

QNetworkRequest serviceRequest(const QUrl& address) {
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setTransferTimeout(5000);
    request.setMaximumRedirectsAllowed(15);
    return request;
}

DrawUpdate::DrawUpdate(UpdateOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

DrawUpdate::~DrawUpdate() {
    if (m_reply) {
        m_reply->abort();
    }
}

void DrawUpdate::start() {
    const std::optional<QUrl> base = serviceBaseAddress(m_options.serviceAddress);
    if (!base) {
        throw UpdateStartError(QStringLiteral("The draw service address \"%1\" is no http or https address")
                                   .arg(m_options.serviceAddress)
                                   .toStdString());
    }
    m_base = *base;

    const QString& path = m_options.databasePath;
    createEmptyDrawFile(path);
    m_template = TZiehung{};
    {
        DrawReader reader(path);
        while (!reader.atEnd()) {
            m_template = reader.next();
        }
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        throw DrawFileError(QStringLiteral("%1: cannot be opened for writing (%2)")
                                .arg(path, m_file.errorString())
                                .toStdString());
    }

    const QDate earliest = earliestPickerDate();
    QDate start = earliest;
    if (isCalendarDay(m_template.Datum) && m_template.Datum != 0) {
        const QDate last = dateFromDayNumber(m_template.Datum);
        if (last >= earliest) {
            start = last;
            m_lastStored = last;
        }
    }
    m_day = nextUpdateDay(start);
    m_daysTotal = 0;
    for (QDate day = m_day; day <= m_options.today; day = nextUpdateDay(day)) {
        ++m_daysTotal;
    }
    m_summary = UpdateSummary{};
    m_running = true;
    m_network = std::make_unique<QNetworkAccessManager>();
    m_network->setAutoDeleteReplies(true);
    // The first request goes out from the event loop, so the caller can connect and show the
    // start before the first answer arrives.
    QTimer::singleShot(0, this, &DrawUpdate::requestDay);
}

void DrawUpdate::stop() {
    if (!m_running) {
        return;
    }
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
    }
    finish(UpdateEnd::Stopped);
}

void DrawUpdate::requestDay() {
    if (!m_running) {
        return;
    }
    if (m_day > m_options.today) {
        finish(UpdateEnd::Completed);
        return;
    }
    // The proxy is read anew for every request, as the internet page shows it at that moment;
    // its port is converted even when no proxy host is set.
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (m_options.proxy) {
        const ProxySetting setting = m_options.proxy();
        const std::optional<QNetworkProxy> named = networkProxy(setting);
        if (!named) {
            const QString text = proxyPortError(setting);
            finish(UpdateEnd::BadProxyPort, text, text);
            return;
        }
        proxy = *named;
    }
    m_network->setProxy(proxy);

    const QNetworkRequest request = serviceRequest(drawDayAddress(m_base, m_day));
    Q_EMIT requestStarted(m_day);
    if (!m_running) {
        return;
    }
    m_oversize = false;
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (received > kMaxServiceBody || total > kMaxServiceBody) {
            m_oversize = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReply(reply); });
}

void DrawUpdate::onReply(QNetworkReply* reply) {
    if (!m_running || reply != m_reply) {
        return;
    }
    m_reply = nullptr;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_oversize) {
        ++m_summary.requests;
        const QString text = QStringLiteral("The answer for %1 is larger than %2 KiB.")
                                 .arg(m_day.toString(Qt::ISODate))
                                 .arg(kMaxServiceBody / 1024);
        finish(UpdateEnd::NonConforming, text, text);
        return;
    }
    if (!code.isValid()) {
        // No answer at all: every later day would fail the same way.
        finish(UpdateEnd::Unreachable, reply->errorString(),
               QStringLiteral("the draw service at %1 did not answer: %2")
                   .arg(m_base.toDisplayString(), reply->errorString()));
        return;
    }
    ++m_summary.requests;
    Q_EMIT answered(m_day, statusLine(reply));
    if (!m_running) {
        return;
    }
    if (code.toInt() >= 400) {
        ++m_summary.daysWithoutData;
    } else {
        const QByteArray body = reply->readAll();
        auto parsed = parseServiceBody(body);
        if (const BodyError* error = std::get_if<BodyError>(&parsed)) {
            finish(UpdateEnd::NonConforming, QString::fromUtf8(body),
                   QStringLiteral("the answer for %1 is no list of draws: line %2: %3")
                       .arg(m_day.toString(Qt::ISODate))
                       .arg(error->line)
                       .arg(error->reason));
            return;
        }
        try {
            appendDay(std::get<std::vector<ServiceDraw>>(parsed));
        } catch (const DrawFileError& error) {
            const QString text = QString::fromUtf8(error.what());
            finish(UpdateEnd::FileError, text, text);
            return;
        }
        if (!m_running) {
            return;
        }
    }
    m_day = nextUpdateDay(m_day);
    requestDay();
}

void DrawUpdate::appendDay(const std::vector<ServiceDraw>& draws) {
    if (draws.empty()) {
        return;
    }
    std::vector<TZiehung> records;
    QByteArray bytes;
    for (const ServiceDraw& draw : draws) {
        TZiehung record = m_template;
        record.Datum = dayNumberFromDate(m_day);
        for (std::size_t i = 0; i < 5; ++i) {
            record.Zahlen[i] = static_cast<std::uint8_t>(draw.main[i]);
        }
        record.Zahlen[5] = 0;
        record.Zahlen[6] = static_cast<std::uint8_t>(draw.bonus);
        record.Zahlen[7] = static_cast<std::uint8_t>(draw.multiplier);
        const RecordBytes encoded = encodeRecord(record);
        bytes.append(encoded.data(), static_cast<qsizetype>(encoded.size()));
        records.push_back(record);
        m_template = record;
    }
    // One write for the whole day, then to the disk: a crash leaves a day entirely or not at all.
    if (m_file.write(bytes) != bytes.size() || ::fdatasync(m_file.handle()) != 0) {
        throw DrawFileError(QStringLiteral("%1: cannot be written (%2)")
                                .arg(m_file.fileName(), m_file.errorString())
                                .toStdString());
    }
    for (const TZiehung& record : records) {
        ++m_summary.appended;
        Q_EMIT drawAppended(record);
    }
}

void DrawUpdate::finish(UpdateEnd end, const QString& detail, const QString& reason) {
    if (!m_running) {
        return;
    }
    m_running = false;
    m_file.close();
    m_summary.end = end;
    m_summary.detail = detail;
    m_summary.reason = reason;
    m_summary.nextDay = m_day;
    // Reported from the event loop, so a receiver may delete the update.
    QTimer::singleShot(0, this, [this, summary = m_summary] { Q_EMIT finished(summary); });
}

} // namespace kk
