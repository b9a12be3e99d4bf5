// The service's answer for the cart as outside input: any status and any bytes. Whatever it is,
// the address that would be opened is an http or https address.

#include "base/WebAddress.h"
#include "submit/Cart.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int status = 100 + (data[0] * 256 + data[1]) % 500;
    const QByteArray body(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
    const QUrl service(QStringLiteral("https://service.example/"));
    const kk::CartAnswer answer = kk::interpretCartAnswer(status, body, service);
    if (answer.kind == kk::CartAnswer::Kind::Base) {
        kk::Sheet sheet;
        sheet[6].boxes[0] = QStringLiteral("1");
        for (const QString& address : kk::cartAddresses(answer.base, sheet)) {
            if (!kk::webAddress(address) && !kk::cartAddressesTooLong({address})) {
                std::abort();
            }
        }
    }
    if (answer.kind == kk::CartAnswer::Kind::Message && (status < 400 || !body.contains("Mitteilung"))) {
        std::abort();
    }
    return 0;
}
