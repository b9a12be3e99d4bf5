#pragma once

#include <QByteArrayView>
#include <QString>

namespace kk::probe {

/// Where a write of a data file stands, for the test that kills a writer at a chosen point:
/// before its first byte, written but not yet durable (for a rewrite: not yet renamed over the
/// file), and durable.
enum class Phase { Before, During, After };

/// The steps of a write that the probe build can make fail, as a sick disk does.
enum class Fault { Open, ShortWrite, Sync, Rename };

// The probe build of the command line (KK_PROBES) lets a test watch and steer every write of the
// data files from outside, through the environment:
//
//   KK_PROBE_JOURNAL=FILE   every create, write (offset and bytes), sync, truncation, rename and
//                           removal is appended to FILE as one tab-separated line, so a test can
//                           rebuild what a power cut at any moment would have left on the disk;
//   KK_PROBE_STOP=PHASE:N   the program stops itself (SIGSTOP) when the N-th write reaches PHASE
//                           (before, during, after), so a test can kill it exactly there;
//   KK_PROBE_FAIL=FAULT:N   the N-th step of that kind (open, short-write, sync, rename) fails:
//                           ENOSPC for the first two, EIO for the others, instead of being done.
//
// In every other build these are empty inline functions: the shipped programs hold no probe.
#ifdef KK_PROBES
void journal(const char* event, const QString& path, qint64 offset = -1, QByteArrayView bytes = {});
void journal(const char* event, const QString& from, const QString& to);
void reach(Phase phase);
bool strikes(Fault fault);
#else
inline void journal(const char*, const QString&, qint64 = -1, QByteArrayView = {}) {}
inline void journal(const char*, const QString&, const QString&) {}
inline void reach(Phase) {}
constexpr bool strikes(Fault) {
    return false;
}
#endif

} // namespace kk::probe
