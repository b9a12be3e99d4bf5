#pragma once

#include <string_view>

namespace kk {

/// Faults planted on purpose into the data path, to judge the tests by the faults they catch
/// (`make mutants`). Only the probe build of the command line is compiled with KK_MUTANTS; there
/// the environment variable KK_MUTANT names the one that is switched on. In every other build
/// planted() is a constant false and the planted branches compile away: the shipped programs hold
/// no mutant.
enum class Mutant {
    ServerErrorAsNoDraw,     ///< "5xx-as-no-draw": a 5xx answer read as "no draw that day"
    SameDrawTwiceAllowed,    ///< "same-draw-twice": the rule against one draw twice on a day dropped
    EntryKeepsOldDraws,      ///< "entry-keeps-old": a hand entry keeps the day's old draws
    CutCloseBodyAccepted,    ///< "cut-close-accepted": a close-delimited body cut inside a line taken
    LockWithoutFlock,        ///< "lock-without-flock": the database lock taken without flock
    FirstDrawOfDayOnly,      ///< "first-draw-only": the update stores only the first draw of a day
    ReservedByteOverwritten, ///< "reserved-byte": a new record's reserved byte overwritten
    NoDataSync,              ///< "no-fdatasync": a written file is flushed but never synced
    FailedAppendNotCutBack,  ///< "append-not-cut-back": a failed append left in the file
    NotModifiedAsList,       ///< "304-as-list": a 304 answer read as an (empty) list of draws
    UndecodableBodyAsEmpty,  ///< "undecodable-as-empty": a body that cannot be decoded read as empty
    RefusedLineDropsDay,     ///< "refused-line-drops-day": a refused CSV line, and its day's other
                             ///< draws replace the stored ones
    ChunkedCutAccepted,      ///< "chunked-cut-accepted": a chunked body is trusted to be whole and
                             ///< spared the check of a body cut inside a line
};

/// The name KK_MUTANT gives `mutant`.
std::string_view mutantName(Mutant mutant);

#ifdef KK_MUTANTS
/// Whether `mutant` is the one KK_MUTANT switches on.
bool planted(Mutant mutant);
#else
constexpr bool planted(Mutant) {
    return false;
}
#endif

} // namespace kk
