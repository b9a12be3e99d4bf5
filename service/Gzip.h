#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace kk::service {

/// The CRC-32 that gzip stores (reflected, polynomial 0xEDB88320): "123456789" gives 0xCBF43926.
std::uint32_t crc32(QByteArrayView data);

/// The ten bytes that open a gzip member: deflate, no flags, no time, unknown system.
QByteArray gzipHeader();

/// `data` as one whole gzip member: the header, a deflate stream, then the CRC-32 and the size of
/// `data` (modulo 2^32), both little endian.
QByteArray gzip(const QByteArray& data);

/// `data` in stored (uncompressed) deflate blocks of at most 65535 bytes, none marked as the last:
/// a deflate stream up to a flush point, which a decoder can read but not finish. Empty `data`
/// gives one empty block, the marker of a sync flush.
QByteArray storedBlocks(QByteArrayView data);

} // namespace kk::service
