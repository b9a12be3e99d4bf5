// Reading the service's answer for the cart, and the row count of a cart.
#include "submit/Cart.h"

#include <gtest/gtest.h>

namespace kk {
namespace {

const QUrl kService(QStringLiteral("https://service.example/"));
const QString kFallback = QStringLiteral("https://service.example/lotto/warenkorb2.asp?");

TEST(CartTest, ReadsTheServicesAnswer) {
    struct Case {
        int status;
        QByteArray body;
        CartAnswer::Kind kind;
        QString base; // for Kind::Base
        bool note;
    };
    const Case cases[] = {
        {200, "https://shop.example/cart?", CartAnswer::Kind::Base, "https://shop.example/cart?", false},
        // The text that was checked is the text used: no blank in front, no line break inside.
        {200, " https://shop.example/cart?\r\n", CartAnswer::Kind::Base, "https://shop.example/cart?", false},
        {500, "<h1>Mitteilung</h1>", CartAnswer::Kind::Message, {}, false},
        {400, "Mitteilung", CartAnswer::Kind::Message, {}, false},
        // Case-sensitive: no message page, so the fixed cart.
        {500, "<h1>mitteilung</h1>", CartAnswer::Kind::Base, kFallback, false},
        {404, "not found", CartAnswer::Kind::Base, kFallback, false},
        // Never anything but a web address.
        {200, "file:///etc/passwd?", CartAnswer::Kind::Base, kFallback, true},
        {200, "javascript:alert(1)//", CartAnswer::Kind::Base, kFallback, true},
        {200, "", CartAnswer::Kind::Base, kFallback, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const CartAnswer answer = interpretCartAnswer(c.status, c.body, kService);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.base, c.base);
        EXPECT_EQ(!answer.note.isEmpty(), c.note);
        EXPECT_EQ(answer.page, c.kind == CartAnswer::Kind::Message ? c.body : QByteArray());
    }
}

TEST(CartTest, CountsUpToTheLastRowThatIsNotEmpty) {
    const QString e = QStringLiteral(",,,,,,");
    const QString r = QStringLiteral("1,2,3,4,5,6,");
    EXPECT_EQ(cartRowCount({e, e, e, e, e, e}), 0);
    EXPECT_EQ(cartRowCount({r, e, r, e, e, e}), 3);
    EXPECT_EQ(cartRowCount({e, e, e, e, e, QStringLiteral(",,,,,9,")}), 6);
    EXPECT_FALSE(cartAddressesTooLong({QString(2048, QLatin1Char('a'))}));
    EXPECT_TRUE(cartAddressesTooLong({QStringLiteral("x"), QString(2049, QLatin1Char('a'))}));
}

} // namespace
} // namespace kk
