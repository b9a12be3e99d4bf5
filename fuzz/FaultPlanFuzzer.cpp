// A fault plan of the stand-in service (`--faults`, `--fault-file`) as outside input: any bytes at
// all. The reader either refuses the text with a reason or returns faults that each have a name,
// and the names of a plan read back give the same plan.

#include "FaultPlan.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto parsed = kk::service::parseFaultPlan(text);
    if (const auto* reason = std::get_if<QString>(&parsed)) {
        if (reason->isEmpty()) {
            std::abort();
        }
        return 0;
    }
    const auto& plan = std::get<std::vector<kk::service::Fault>>(parsed);
    QStringList names;
    for (const kk::service::Fault fault : plan) {
        names << kk::service::faultName(fault);
    }
    const auto again = kk::service::parseFaultPlan(names.join(QLatin1Char(',')));
    const auto* same = std::get_if<std::vector<kk::service::Fault>>(&again);
    if (same == nullptr || *same != plan) {
        std::abort();
    }
    return 0;
}
