#include "Gzip.h"

#include <algorithm>
#include <array>

namespace kk::service {

namespace {

constexpr std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = crcTable();

void appendLittleEndian(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The raw deflate stream of `data`: qCompress gives a four byte length, then a zlib stream of a
// two byte header, the deflate data and the four byte Adler-32.
QByteArray deflate(const QByteArray& data) {
    if (data.isEmpty()) {
        // qCompress gives no stream for nothing: one last block, fixed codes, at once its end.
        return QByteArray("\x03\x00", 2);
    }
    return qCompress(data).mid(6).chopped(4);
}

} // namespace

std::uint32_t crc32(QByteArrayView data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : data) {
        c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray gzipHeader() {
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
}

QByteArray gzip(const QByteArray& data) {
    QByteArray out = gzipHeader() + deflate(data);
    appendLittleEndian(out, crc32(data), 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    return out;
}

QByteArray storedBlocks(QByteArrayView data) {
    constexpr qsizetype kMostBytes = 0xFFFF;
    QByteArray out;
    qsizetype at = 0;
    do {
        const qsizetype length = std::min(kMostBytes, data.size() - at);
        out += '\0'; // BFINAL 0, BTYPE 00; the rest of the byte pads to the boundary
        appendLittleEndian(out, static_cast<std::uint32_t>(length), 2);
        appendLittleEndian(out, static_cast<std::uint32_t>(~length), 2);
        out.append(data.sliced(at, length));
        at += length;
    } while (at < data.size());
    return out;
}

} // namespace kk::service
