#pragma once

#include "draws/DrawRecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kk::test {

/// The stored day number of the date y-m-d.
double day(int y, int m, int d);

/// A record dated `date` with main numbers `main`, bonus ball `kk` and multiplier `kf`.
TZiehung draw(const QDate& date, std::array<int, 5> main, int kk, int kf = 2);

/// Writes `records` as a draw database at `path`.
void writeDatabase(const QString& path, const std::vector<TZiehung>& records);

/// `count` records of random bytes (a damaged database), the same for the same `seed`.
QByteArray randomRecords(int count, std::uint32_t seed);

/// Writes raw bytes to `path` (for broken databases).
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace kk::test
