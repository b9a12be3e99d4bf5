#include "base/Mutants.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace kk {

namespace {

constexpr std::array<std::pair<Mutant, std::string_view>, 13> kNames{{
    {Mutant::ServerErrorAsNoDraw, "5xx-as-no-draw"},
    {Mutant::SameDrawTwiceAllowed, "same-draw-twice"},
    {Mutant::EntryKeepsOldDraws, "entry-keeps-old"},
    {Mutant::CutCloseBodyAccepted, "cut-close-accepted"},
    {Mutant::LockWithoutFlock, "lock-without-flock"},
    {Mutant::FirstDrawOfDayOnly, "first-draw-only"},
    {Mutant::ReservedByteOverwritten, "reserved-byte"},
    {Mutant::NoDataSync, "no-fdatasync"},
    {Mutant::FailedAppendNotCutBack, "append-not-cut-back"},
    {Mutant::NotModifiedAsList, "304-as-list"},
    {Mutant::UndecodableBodyAsEmpty, "undecodable-as-empty"},
    {Mutant::RefusedLineDropsDay, "refused-line-drops-day"},
    {Mutant::ChunkedCutAccepted, "chunked-cut-accepted"},
}};

} // namespace

std::string_view mutantName(Mutant mutant) {
    for (const auto& [value, name] : kNames) {
        if (value == mutant) {
            return name;
        }
    }
    return "?";
}

#ifdef KK_MUTANTS
bool planted(Mutant mutant) {
    static const std::string_view chosen = [] {
        const char* name = std::getenv("KK_MUTANT");
        return std::string_view(name ? name : "");
    }();
    return !chosen.empty() && chosen == mutantName(mutant);
}
#endif

} // namespace kk
