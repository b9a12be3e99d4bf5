/*
 * Reads text files into lines: readTextLines opens a regular file, refuses one past the size
 * limit, then decodes the bytes and splits them into lines. decodeText picks the encoding from a
 * byte-order mark; without one it tries strict UTF-8 and falls back to Windows-1252. None of these
 * functions keeps state between calls.
 */
#include "lang/TextFile.h"

#include "base/FileAccess.h"
#include "base/MessageTable.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

namespace kk {

namespace {

// Windows-1252 where it differs from Latin-1: bytes 0x80..0x9F. The five bytes it leaves undefined
// keep their Latin-1 control characters, as Windows itself reads them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes exactly one UTF-16 unit. That lets the string be sized to the byte count up
// front and filled through a raw pointer. Bytes outside 0x80..0x9F keep their own code point, so
// 0xE9 becomes U+00E9.
QString decodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// Stateless means each call starts fresh, so no partial sequence from an earlier decode carries
// over.
QString decodeAs(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString decodeText(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE")) {
        return decodeAs(QStringConverter::Utf16LE, view.sliced(2));
    }
    if (view.startsWith("\xFE\xFF")) {
        return decodeAs(QStringConverter::Utf16BE, view.sliced(2));
    }
    if (view.startsWith("\xEF\xBB\xBF")) {
        return decodeAs(QStringConverter::Utf8, view.sliced(3));
    }
    // A decoder with its own error state is kept so that hasError can report any invalid byte,
    // such as a lone 0xE9 from Latin text. In that case the whole file is read again as
    // Windows-1252 instead of keeping replacement characters.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) {
        return text;
    }
    return decodeWindows1252(bytes);
}

// For example, "a\r\nb\rc\n" gives "a", "b" and "c": the CR LF pair counts as one break, and the
// final break leaves start equal to size, so no empty line follows. "\n\n" gives two empty lines.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < size) {
        lines.append(text.mid(start));
    }
    return lines;
}

bool readTextLines(const QString& path, QStringList& lines, QString* why) {
    QFile file(path);
    const QString failure = openRegularFile(file);
    if (!failure.isEmpty()) {
        if (why != nullptr) {
            *why = failure;
        }
        return false;
    }
    // Reading one byte past the limit tells a file of exactly kMaxTextFileBytes from a larger one
    // without reading the rest.
    const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (bytes.size() > kMaxTextFileBytes) {
        if (why != nullptr) {
            *why = text(msg::FileLargerThanMiB).arg(kMaxTextFileBytes / (1024 * 1024));
        }
        return false;
    }
    // `lines` is replaced only on success; every failure path leaves the caller's list as it was.
    lines = splitLines(decodeText(bytes));
    return true;
}

} // namespace kk
