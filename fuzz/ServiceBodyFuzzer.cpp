// The draw service's answer as outside input: any bytes at all. The parser either refuses the body
// or returns draws whose every value lies in its range, so nothing out of range can reach the
// database.

#include "draws/DrawUpdate.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto parsed = kk::parseServiceBody(body);
    if (const auto* draws = std::get_if<std::vector<kk::ServiceDraw>>(&parsed)) {
        for (const kk::ServiceDraw& draw : *draws) {
            for (std::size_t i = 0; i < draw.main.size(); ++i) {
                const int n = draw.main[i];
                if (n < 1 || n > 69 || std::count(draw.main.begin(), draw.main.end(), n) != 1) {
                    std::abort();
                }
            }
            if (draw.bonus < 1 || draw.bonus > 26 || draw.multiplier < 0 || draw.multiplier > 255) {
                std::abort();
            }
        }
        // No draw twice in one day, by the rule the import keeps too.
        for (std::size_t a = 0; a < draws->size(); ++a) {
            for (std::size_t b = a + 1; b < draws->size(); ++b) {
                if (kk::drawKey(kk::recordOf((*draws)[a], {}, 0)) ==
                    kk::drawKey(kk::recordOf((*draws)[b], {}, 0))) {
                    std::abort();
                }
            }
        }
        // Every line of a body becomes one draw; a final line break adds none.
        const auto lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) +
                           (body.isEmpty() || body.back() == '\n' ? 0 : 1);
        if (draws->size() != lines) {
            std::abort();
        }
    } else if (std::get<kk::BodyError>(parsed).reason.isEmpty()) {
        std::abort();
    }
    return 0;
}
