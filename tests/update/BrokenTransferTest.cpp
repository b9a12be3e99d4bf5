// Transfers that break after the headers: a body cut short of its Content-Length, a transfer that
// stalls past the time-out, a connection reset. The status line alone says 200 in each case; only
// the transfer error tells the answer is incomplete, and an incomplete answer must never reach the
// database nor be taken for a day without draws.
#include "BrokenService.h"
#include "DrawFixtures.h"

#include "base/DayNumber.h"
#include "draws/DrawFile.h"
#include "draws/DrawUpdate.h"
#include "draws/SyntheticHistory.h"
#include "submit/Cart.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace kk {
namespace {

using test::Breakage;
using test::BrokenService;

// A short history keeps each run quick: about 70 draw days.
const QDate kShortHistoryEnd(1998, 7, 1);
constexpr std::uint32_t kShortHistorySeed = 11;

constexpr qsizetype kRecord = static_cast<qsizetype>(kRecordSize);

std::string describe(const QByteArray& bytes, qsizetype at) {
    if (at + kRecord > bytes.size()) {
        return at < bytes.size() ? "a partial record" : "nothing";
    }
    const TZiehung record =
        decodeRecord(std::span<const char, kRecordSize>(bytes.constData() + at, kRecordSize));
    std::string text = dateFromDayNumber(record.Datum).toString(Qt::ISODate).toStdString();
    for (const int n : drawNumbers(record)) {
        text += ' ';
        text += std::to_string(n);
    }
    return text;
}

// The first record where a database departs from the expected bytes; empty when they are equal.
std::string firstDifference(const QByteArray& stored, const QByteArray& expected) {
    if (stored == expected) {
        return {};
    }
    qsizetype at = 0;
    while (at < stored.size() && at < expected.size() &&
           stored.mid(at, kRecord) == expected.mid(at, kRecord)) {
        at += kRecord;
    }
    std::string text = "record ";
    text += std::to_string(at / kRecord);
    text += ": stored ";
    text += describe(stored, at);
    text += ", expected ";
    text += describe(expected, at);
    return text;
}

// CRC-32 as gzip's trailer holds it.
quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xffffffffU;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
        }
    }
    return ~crc;
}

QByteArray littleEndian32(quint32 value) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xffU);
    }
    return bytes;
}

const QByteArray kGzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);

// A whole gzip member of `data`: qCompress gives a length and a zlib stream, whose two-byte header
// and Adler-32 trailer go around the raw deflate data gzip wants.
QByteArray gzipped(const QByteArray& data) {
    const QByteArray zlib = qCompress(data).mid(4);
    return kGzipHeader + zlib.mid(2, zlib.size() - 6) + littleEndian32(crc32Of(data)) +
           littleEndian32(static_cast<quint32>(data.size()));
}

// A gzip stream cut at a flush point: `data` in stored deflate blocks none of which is the last,
// and no trailer. Every byte of the data is there; the stream has no end.
QByteArray gzipCutAtFlush(const QByteArray& data) {
    QByteArray stream = kGzipHeader;
    for (qsizetype at = 0; at < data.size(); at += 8) {
        const QByteArray block = data.mid(at, 8);
        const auto length = static_cast<quint16>(block.size());
        stream += '\0'; // not the last block, stored
        stream += static_cast<char>(length & 0xff);
        stream += static_cast<char>(length >> 8);
        stream += static_cast<char>(~length & 0xff);
        stream += static_cast<char>((~length >> 8) & 0xff);
        stream += block;
    }
    return stream;
}

// An answer of the status line `status`, the extra header lines `headers` and `body`, with its
// length.
QByteArray rawAnswer(const QByteArray& status, const QByteArray& headers, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A short history and the one day of it a test spoils: the day's whole body and the history
// before the day, which is all an update may keep when the day's answer is refused.
struct BrokenDay {
    std::vector<TZiehung> served;
    QDate day;
    QByteArray body;
    std::vector<TZiehung> before;
};

BrokenDay brokenDay() {
    BrokenDay broken;
    broken.served = syntheticHistory(kShortHistorySeed, kShortHistoryEnd);
    broken.day = dateFromDayNumber(broken.served.at(20).Datum);
    broken.body = BrokenService(broken.served).dayBody(broken.day);
    for (const TZiehung& r : broken.served) {
        if (r.Datum < dayNumberFromDate(broken.day)) {
            broken.before.push_back(r);
        }
    }
    return broken;
}

class BrokenTransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString db() const { return folder.filePath(QStringLiteral("Kronkugel.dat")); }

    QByteArray stored() const {
        QFile file(db());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    UpdateSummary update(const BrokenService& service) {
        UpdateOptions options;
        options.databasePath = db();
        options.serviceAddress = service.baseAddress().toString();
        options.today = kShortHistoryEnd;
        DrawUpdate update(options);
        UpdateSummary summary;
        bool ended = false;
        QEventLoop loop;
        QObject::connect(&update, &DrawUpdate::finished, [&](const UpdateSummary& s) {
            summary = s;
            ended = true;
            loop.quit();
        });
        update.start();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(ended) << "the update did not end";
        return summary;
    }

    QTemporaryDir folder;
};

TEST_F(BrokenTransferTest, ABrokenDayIsNeitherStoredNorSkippedAndTheNextRunCompletesTheHistory) {
    // The history the service plays, with a second draw on one day: its multiplier 10 is the one
    // value a cut can shorten into another valid multiplier.
    std::vector<TZiehung> served = syntheticHistory(kShortHistorySeed, kShortHistoryEnd);
    ASSERT_GT(served.size(), 30u);
    const QDate first = dateFromDayNumber(served.front().Datum);
    const QDate doubled = dateFromDayNumber(served[20].Datum);
    served.insert(served.begin() + 21, test::draw(doubled, {4, 18, 27, 41, 66}, 9, 10));

    BrokenService probe(served);
    const QByteArray doubledBody = probe.dayBody(doubled);
    const qsizetype firstLine = doubledBody.indexOf('\n') + 1;
    ASSERT_TRUE(doubledBody.endsWith(",10\r\n"));

    struct Case {
        const char* name;
        QDate day;
        Breakage breakage;
    };
    const Case cases[] = {
        {"cut off after the first of two lines", doubled, {Breakage::Kind::CutOff, firstLine}},
        {"cut off inside the multiplier 10 of the second line",
         doubled,
         {Breakage::Kind::CutOff, doubledBody.size() - 3}},
        {"stall after the headers on the first day of an empty database", first, {Breakage::Kind::Stall, 0}},
        {"reset after the first of two lines", doubled, {Breakage::Kind::Reset, firstLine}},
        {"no length, the connection closed inside the multiplier 10 of the second line",
         doubled,
         {Breakage::Kind::CloseDelimited, doubledBody.size() - 3}},
        {"no length, the connection closed inside the first line",
         doubled,
         {Breakage::Kind::CloseDelimited, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db());
        BrokenService service(served);
        ASSERT_TRUE(service.listen());
        service.breakDay(c.day, c.breakage);

        const UpdateSummary broken = update(service);
        EXPECT_GE(service.requestsFor(c.day), 1);
        EXPECT_NE(broken.end, UpdateEnd::Completed) << "appended " << broken.appended;
        std::vector<TZiehung> before;
        std::copy_if(served.begin(), served.end(), std::back_inserter(before),
                     [&](const TZiehung& r) { return r.Datum < dayNumberFromDate(c.day); });
        EXPECT_EQ(firstDifference(stored(), encodeRecords(before)), "")
            << "only the days before the broken one";

        service.repair();
        const UpdateSummary repaired = update(service);
        EXPECT_EQ(repaired.end, UpdateEnd::Completed) << repaired.reason.toStdString();
        EXPECT_EQ(firstDifference(stored(), encodeRecords(served)), "") << "the whole history, byte for byte";
    }
}

TEST_F(BrokenTransferTest, AWholeAnswerEndedByTheConnectionsCloseIsTaken) {
    // A service may end every body by closing the connection; one that ends in a line break is
    // whole as far as anyone can tell.
    const std::vector<TZiehung> served = syntheticHistory(kShortHistorySeed, kShortHistoryEnd);
    BrokenService service(served);
    ASSERT_TRUE(service.listen());
    for (const TZiehung& draw : served) {
        const QDate day = dateFromDayNumber(draw.Datum);
        service.breakDay(day, {Breakage::Kind::CloseDelimited, service.dayBody(day).size()});
    }
    const UpdateSummary summary = update(service);
    EXPECT_EQ(summary.end, UpdateEnd::Completed) << summary.reason.toStdString();
    EXPECT_EQ(firstDifference(stored(), encodeRecords(served)), "");
}

TEST_F(BrokenTransferTest, AChunkedBodyIsHeldToTheCheckOfABodyTheCloseEnded) {
    // Qt does not always see the missing last chunk of a chunked answer whose connection closed: it
    // has finished such an answer as whole, and a body cut inside its last line ("...,5,1" of
    // "...,5,10") was stored as a draw. A chunked body that ends inside a line is taken for cut,
    // as one without any length is; here the last chunk does come, so Qt's own check passes.
    const auto [served, day, body, before] = brokenDay();
    const auto chunked = [](const QByteArray& text) {
        QByteArray framed;
        for (qsizetype at = 0; at < text.size(); at += 5) {
            const QByteArray part = text.mid(at, 5);
            framed += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
        }
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n" + framed +
               "0\r\n\r\n";
    };
    const QByteArray cut = body.left(body.trimmed().lastIndexOf(',') + 2);

    BrokenService service(served);
    ASSERT_TRUE(service.listen());
    service.answerDay(day, chunked(cut));
    const UpdateSummary summary = update(service);
    EXPECT_EQ(summary.end, UpdateEnd::Unreachable) << summary.reason.toStdString();
    EXPECT_EQ(summary.nextDay, day);
    EXPECT_EQ(firstDifference(stored(), encodeRecords(before)), "") << "only the days before";

    // The whole body in chunks is taken.
    service.answerDay(day, chunked(body));
    const UpdateSummary whole = update(service);
    EXPECT_EQ(whole.end, UpdateEnd::Completed) << whole.reason.toStdString();
    EXPECT_EQ(firstDifference(stored(), encodeRecords(served)), "") << "the whole history, byte for byte";
}

TEST_F(BrokenTransferTest, AnAnswerInAnEncodingNotAskedForIsNeitherStoredNorSkipped) {
    // Such an answer once read as a day without draws: the update completed and the day was lost.
    const auto [served, day, body, before] = brokenDay();

    struct Case {
        const char* name;
        QByteArray encoding;
        QByteArray body;
    };
    const Case cases[] = {
        {"plain text labelled gzip", "gzip", body},
        {"a whole gzip stream", "gzip", gzipped(body)},
        {"a gzip stream cut at a flush point", "gzip", gzipCutAtFlush(body)},
        {"a gzip bomb", "gzip", gzipped(QByteArray(4 * 1024 * 1024, '0'))},
        {"brotli", "br", body},
        {"a zlib stream labelled deflate", "deflate", qCompress(body).mid(4)},
        {"gzip after identity", "identity, gzip", gzipped(body)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db());
        BrokenService service(served);
        ASSERT_TRUE(service.listen());
        service.answerDay(day, rawAnswer("200 OK", "Content-Encoding: " + c.encoding + "\r\n", c.body));

        const UpdateSummary summary = update(service);
        EXPECT_EQ(summary.end, UpdateEnd::Unreachable) << summary.reason.toStdString();
        EXPECT_TRUE(summary.reason.contains(QString::fromLatin1(c.encoding.split(',').back().trimmed())))
            << summary.reason.toStdString();
        EXPECT_EQ(summary.nextDay, day);
        EXPECT_EQ(firstDifference(stored(), encodeRecords(before)), "") << "only the days before";

        service.repair();
        const UpdateSummary repaired = update(service);
        EXPECT_EQ(repaired.end, UpdateEnd::Completed) << repaired.reason.toStdString();
        EXPECT_EQ(firstDifference(stored(), encodeRecords(served)), "") << "the whole history, byte for byte";
    }

    // An answer that says its body is not encoded is read as any other.
    QFile::remove(db());
    BrokenService service(served);
    ASSERT_TRUE(service.listen());
    service.answerDay(day, rawAnswer("200 OK", "Content-Encoding: identity\r\n", body));
    const UpdateSummary plain = update(service);
    EXPECT_EQ(plain.end, UpdateEnd::Completed) << plain.reason.toStdString();
    EXPECT_EQ(firstDifference(stored(), encodeRecords(served)), "");
}

TEST_F(BrokenTransferTest, OnlyOkIsAListOfDrawsAndOnlyNotFoundADayWithoutEveryOtherStatusEndsTheUpdate) {
    // A status below 400 was once read as a list of draws: an empty 204 or 304 skipped the day for
    // good, a 201 stored what came with it.
    const auto [served, day, body, before] = brokenDay();

    struct Case {
        QByteArray status;
        QByteArray headers;
        QByteArray body;
        UpdateEnd end;
    };
    const Case cases[] = {
        {"201 Created", "", body, UpdateEnd::NonConforming},
        {"204 No Content", "", "", UpdateEnd::NonConforming},
        {"206 Partial Content", "Content-Range: bytes 0-9/" + QByteArray::number(body.size()) + "\r\n",
         body.left(10), UpdateEnd::NonConforming},
        {"304 Not Modified", "", "", UpdateEnd::NonConforming},
        // Qt fails a redirect it has no address for as a transfer.
        {"301 Moved Permanently", "", "", UpdateEnd::Unreachable},
        {"410 Gone", "", "", UpdateEnd::NonConforming},
        {"503 Service Unavailable", "", "", UpdateEnd::Unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        QFile::remove(db());
        BrokenService service(served);
        ASSERT_TRUE(service.listen());
        service.answerDay(day, rawAnswer(c.status, c.headers, c.body));

        const UpdateSummary summary = update(service);
        EXPECT_EQ(summary.end, c.end) << summary.reason.toStdString();
        EXPECT_TRUE(summary.reason.contains(QString::fromLatin1(c.status.left(3))))
            << summary.reason.toStdString();
        EXPECT_EQ(summary.daysWithoutData, 0);
        EXPECT_EQ(summary.nextDay, day);
        EXPECT_EQ(firstDifference(stored(), encodeRecords(before)), "") << "only the days before";

        service.repair();
        const int asked = service.requestsFor(day);
        const UpdateSummary repaired = update(service);
        EXPECT_EQ(service.requestsFor(day), asked + 1) << "the next run asks for the day again";
        EXPECT_EQ(repaired.end, UpdateEnd::Completed) << repaired.reason.toStdString();
        EXPECT_EQ(firstDifference(stored(), encodeRecords(served)), "") << "the whole history, byte for byte";
    }
}

TEST_F(BrokenTransferTest, ACutOffCartAnswerGivesNoCartAddress) {
    BrokenService service({});
    ASSERT_TRUE(service.listen());
    const auto ask = [&] {
        return CartRequest::fetch(service.baseAddress().toString(), 5,
                                  ProxySetting{QString(), QStringLiteral("0")});
    };

    // A cut inside the address would still leave an http address to open.
    const qsizetype full = service.cartBody().size();
    for (const qsizetype sent : {qsizetype(0), full / 2, full - 1}) {
        SCOPED_TRACE(sent);
        service.breakCart({Breakage::Kind::CutOff, sent});
        const CartAnswer answer = ask();
        EXPECT_EQ(answer.kind, CartAnswer::Kind::Failed) << answer.base.toStdString();
        EXPECT_TRUE(answer.base.isEmpty());
    }

    service.repair();
    const CartAnswer whole = ask();
    EXPECT_EQ(whole.kind, CartAnswer::Kind::Base);
    EXPECT_EQ(whole.base, QString::fromUtf8(service.cartBody()));
}

} // namespace
} // namespace kk
