#include "draws/DrawUpdate.h"

#include "base/BoxValue.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "base/Mutants.h"
#include "draws/DatabaseLock.h"
#include "draws/DrawEdit.h"
#include "draws/DrawFile.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

namespace kk {

namespace {

// The device and inode of the file at `path`, zero when there is none.
std::pair<dev_t, ino_t> fileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return {status.st_dev, status.st_ino};
}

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
            return kk::text(i == 0 ? kk::msg::LineOneField : kk::msg::LineFieldCount).arg(i + 1).arg(7);
        }
        fields[i] = line.first(comma);
        line = line.sliced(comma + 1);
    }
    fields[6] = line;
    std::array<int, 7> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::optional<int> value = fieldValue(fields[i]);
        if (!value) {
            return kk::text(kk::msg::ServiceFieldNotInteger).arg(i + 1);
        }
        values[i] = *value;
    }
    ServiceDraw draw;
    std::copy(values.begin(), values.begin() + 5, draw.main.begin());
    draw.bonus = values[5];
    draw.multiplier = values[6];
    if (const QString defect = drawDefect(draw.main, draw.bonus, draw.multiplier); !defect.isEmpty()) {
        return defect;
    }
    return draw;
}

} // namespace

std::variant<std::vector<ServiceDraw>, BodyError> parseServiceBody(QByteArrayView body) {
    std::vector<ServiceDraw> draws;
    if (body.size() > kMaxServiceAnswer) {
        return BodyError{0, kk::text(kk::msg::ServiceAnswerLargerBytes).arg(kMaxServiceAnswer)};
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
    // One rule for a day's draws, as the import and the entry keep it: no draw twice.
    if (planted(Mutant::SameDrawTwiceAllowed)) {
        return draws;
    }
    for (std::size_t later = 1; later < draws.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (drawKey(recordOf(draws[earlier], {}, 0)) == drawKey(recordOf(draws[later], {}, 0))) {
                return BodyError{static_cast<int>(later) + 1,
                                 kk::text(kk::msg::CsvSameDrawTwice).arg(static_cast<int>(earlier) + 1)};
            }
        }
    }
    return draws;
}

TZiehung recordOf(const ServiceDraw& draw, const TZiehung& base, double day) {
    TZiehung record = base;
    record.Datum = day;
    for (std::size_t i = 0; i < 5; ++i) {
        record.Zahlen[i] = static_cast<std::uint8_t>(draw.main[i]);
    }
    record.Zahlen[5] = 0;
    record.Zahlen[6] = static_cast<std::uint8_t>(draw.bonus);
    record.Zahlen[7] = static_cast<std::uint8_t>(draw.multiplier);
    if (planted(Mutant::ReservedByteOverwritten)) {
        record.Spiel77[0] = base.Spiel77[0] ^ 1;
    }
    return record;
}

QUrl drawDayAddress(const QUrl& serviceBase, const QDate& day) {
    return serviceBase.resolved(QUrl(QStringLiteral("lotto/uslotto.asp?Programm=Kronkugel&Datum=") +
                                     day.toString(QStringLiteral("yyyyMMdd"))));
}

DrawUpdate::DrawUpdate(UpdateOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {}

DrawUpdate::~DrawUpdate() = default;

void DrawUpdate::prepare() {
    const std::optional<QUrl> base = serviceBaseAddress(m_options.serviceAddress);
    if (!base) {
        throw UpdateStartError(
            kk::text(kk::msg::ServiceAddressNotHttp).arg(m_options.serviceAddress).toStdString());
    }
    m_base = *base;

    const QString& path = m_options.databasePath;
    m_ops = m_options.fileOps ? m_options.fileOps : &m_ownOps;
    auto lock = std::make_unique<DatabaseLock>(path);
    createEmptyDrawFile(path);
    // The update goes on after the last draw with a calendar date that is not after today.
    // Damaged records are stepped over as every reader steps over them: a damaged last record must
    // not make the update ask for the whole history again; nor may a draw dated in the future
    // (a typing mistake) stop every update until someone finds it.
    m_template = TZiehung{};
    m_laterStored = false;
    std::optional<double> lastUpToToday;
    const double today = dayNumberFromDate(m_options.today);
    int skipped = 0;
    {
        DrawScan scan(path);
        while (!scan.atEnd()) {
            m_template = scan.next();
            if (dayKey(m_template.Datum) > dayKey(today)) {
                m_laterStored = true;
            } else if (!lastUpToToday || *lastUpToToday < m_template.Datum) {
                lastUpToToday = m_template.Datum;
            }
        }
        skipped = scan.skippedRecords();
    }
    if (skipped > 0 && !m_options.damagedAccepted) {
        if (const DamagedRecords damaged = findDamagedRecords(path); damaged.count > 0) {
            throw DamagedDatabaseError(
                kk::text(kk::msg::UpdateRefusesDamagedDatabase).arg(damagedRecordsText(path, damaged)));
        }
    }
    m_identity = fileIdentity(path);
    m_lock = std::move(lock);

    const QDate earliest = earliestPickerDate();
    QDate start = earliest;
    if (lastUpToToday && *lastUpToToday != 0) {
        const QDate last = dateFromDayNumber(*lastUpToToday);
        if (last >= earliest) {
            start = last;
            m_lastStored = last;
        }
    }
    m_day = drawDayAfter(start);
    m_daysTotal = 0;
    for (QDate day = m_day; day <= m_options.today; day = nextDrawDay(day)) {
        ++m_daysTotal;
    }
    m_prepared = true;
}

void DrawUpdate::start() {
    if (!m_prepared) {
        prepare();
    }
    m_summary = UpdateSummary{};
    m_running = true;
    m_client = std::make_unique<ServiceClient>();
    connect(m_client.get(), &ServiceClient::finished, this, &DrawUpdate::onAnswer);
    // The first request goes out from the event loop, so the caller can connect and show the
    // start before the first answer arrives.
    QTimer::singleShot(0, this, &DrawUpdate::requestDay);
}

void DrawUpdate::stop() {
    if (!m_running) {
        return;
    }
    if (m_client) {
        m_client->abort();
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
    ServiceCallOptions call;
    if (m_options.proxy) {
        const ProxySetting setting = m_options.proxy();
        const std::optional<QNetworkProxy> named = networkProxy(setting);
        if (!named) {
            const QString text = proxyPortError(setting);
            finish(UpdateEnd::BadProxyPort, text, text);
            return;
        }
        call.proxy = *named;
    }
    Q_EMIT requestStarted(m_day);
    if (!m_running) {
        return;
    }
    m_client->get(drawDayAddress(m_base, m_day), call);
}

void DrawUpdate::onAnswer(const ServiceAnswer& answer) {
    if (!m_running) {
        return;
    }
    switch (answer.kind) {
    case ServiceAnswer::Kind::TooLarge: {
        ++m_summary.requests;
        const QString text = kk::text(kk::msg::UpdateAnswerTooLarge)
                                 .arg(m_day.toString(Qt::ISODate))
                                 .arg(kMaxServiceAnswer / 1024);
        finish(UpdateEnd::NonConforming, text, text);
        return;
    }
    case ServiceAnswer::Kind::Failed:
    case ServiceAnswer::Kind::Redirected:
        // Nothing of a broken transfer is taken: the day stays for the next run, and every later
        // day would most likely fail the same way.
        Q_EMIT answered(m_day, answer.statusLine);
        if (!m_running) {
            return;
        }
        {
            // The status that came, if any, is part of why: a redirect without an address to
            // follow fails as a transfer, and only its status line tells what it was.
            const QString why = answer.statusLine.isEmpty()
                                    ? answer.error
                                    : answer.statusLine + QStringLiteral(": ") + answer.error;
            finish(UpdateEnd::Unreachable, answer.error,
                   kk::text(kk::msg::UpdateNoWholeAnswer)
                       .arg(m_base.toDisplayString(), m_day.toString(Qt::ISODate), why));
        }
        return;
    case ServiceAnswer::Kind::Answered:
        break;
    }
    ++m_summary.requests;
    Q_EMIT answered(m_day, answer.statusLine);
    if (!m_running) {
        return;
    }
    if (answer.status == 404 || (planted(Mutant::ServerErrorAsNoDraw) && answer.status >= 500)) {
        // "Not found" is the one answer that means the service has no draw for the day.
        ++m_summary.daysWithoutData;
    } else if (answer.status != 200 && !(planted(Mutant::NotModifiedAsList) && answer.status == 304)) {
        // Only "OK" brings the day's list. Every other status says nothing about the day: a busy
        // or failing service (429, 5xx) is unreachable for now; anything else (another success
        // such as 204, a 304, a redirect Qt did not follow, a refusal) is no answer of the
        // protocol. Nothing is stored and the day is asked again by the next run.
        const UpdateEnd end =
            answer.status == 429 || answer.status >= 500 ? UpdateEnd::Unreachable : UpdateEnd::NonConforming;
        finish(end, answer.statusLine,
               kk::text(kk::msg::UpdateNoWholeAnswer)
                   .arg(m_base.toDisplayString(), m_day.toString(Qt::ISODate), answer.statusLine));
        return;
    } else if (!planted(Mutant::CutCloseBodyAccepted) && answer.closeDelimited && !answer.body.isEmpty() &&
               !answer.body.endsWith('\n')) {
        // A body without a length ends where the connection closed: when that is inside a line,
        // the network most likely cut it there, and a cut line may still read as a draw.
        const QString cut = kk::text(kk::msg::ServiceAnswerCutAtClose);
        finish(UpdateEnd::Unreachable, cut,
               kk::text(kk::msg::UpdateNoWholeAnswer)
                   .arg(m_base.toDisplayString(), m_day.toString(Qt::ISODate), cut));
        return;
    } else {
        auto parsed = parseServiceBody(answer.body);
        if (const BodyError* error = std::get_if<BodyError>(&parsed)) {
            finish(UpdateEnd::NonConforming, QString::fromUtf8(answer.body),
                   kk::text(kk::msg::UpdateAnswerNoDrawList)
                       .arg(m_day.toString(Qt::ISODate))
                       .arg(error->line)
                       .arg(error->reason));
            return;
        }
        try {
            storeAnsweredDay(std::get<std::vector<ServiceDraw>>(parsed));
        } catch (const DrawFileError& error) {
            const QString text = QString::fromUtf8(error.what());
            finish(UpdateEnd::FileError, text, text);
            return;
        }
        if (!m_running) {
            return;
        }
    }
    m_day = nextDrawDay(m_day);
    requestDay();
}

// The update holds the lock from its start. Should another program have put a new file in place
// of the database since (a rewrite that did not wait for the lock), the update stops rather than
// write into a file the user no longer sees, or over one it has not read.
void DrawUpdate::checkStillTheDatabase() const {
    if (fileIdentity(m_options.databasePath) != m_identity) {
        throw DrawFileError(
            kk::text(kk::msg::UpdateDatabaseReplaced).arg(m_options.databasePath).toStdString());
    }
}

void DrawUpdate::storeAnsweredDay(const std::vector<ServiceDraw>& draws) {
    if (draws.empty()) {
        return;
    }
    checkStillTheDatabase();
    std::vector<TZiehung> records;
    for (const ServiceDraw& draw : draws) {
        records.push_back(recordOf(draw, m_template, dayNumberFromDate(m_day)));
        if (planted(Mutant::FirstDrawOfDayOnly)) {
            break;
        }
    }
    const QString& path = m_options.databasePath;
    // Behind every stored record a day is appended; before a draw dated after today it goes in
    // by a rewrite. Either way the day reaches the disk whole or not at all.
    if (m_laterStored) {
        storeDay(path, readAllRecords(path), records, *m_ops);
    } else {
        asDrawFileError([&] { appendToFile(path, encodeRecords(records), *m_ops); });
    }
    m_identity = fileIdentity(path);
    m_template = records.back();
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
    m_lock.reset();
    m_summary.end = end;
    m_summary.detail = detail;
    m_summary.reason = reason;
    m_summary.nextDay = m_day;
    // Reported from the event loop, so a receiver may delete the update.
    QTimer::singleShot(0, this, [this, summary = m_summary] { Q_EMIT finished(summary); });
}

} // namespace kk
