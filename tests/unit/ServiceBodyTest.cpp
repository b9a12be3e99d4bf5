/*
 * Checks parseServiceBody, which turns a service answer of comma-separated draw lines into
 * ServiceDraw values or a BodyError naming the first bad line and a reason text. It also checks
 * the draw-day helpers that step from one draw day to the next, and the helpers that build and vet
 * the service address. The draws helper unwraps a successful parse so that table-driven cases can
 * compare whole vectors.
 */
#include "base/DayNumber.h"
#include "draws/DrawUpdate.h"
#include "net/ServiceClient.h"

#include <gtest/gtest.h>

namespace kk {
namespace {

// Returns an empty vector when the body is refused, so a failing case reports its body once
// through EXPECT_TRUE and then fails the equality check too.
std::vector<ServiceDraw> draws(QByteArrayView body) {
    auto parsed = parseServiceBody(body);
    EXPECT_TRUE(std::holds_alternative<std::vector<ServiceDraw>>(parsed))
        << std::string(body.data(), static_cast<std::size_t>(body.size()));
    // Testing the alternative before std::get avoids std::bad_variant_access when parsing fails.
    return std::holds_alternative<std::vector<ServiceDraw>>(parsed)
               ? std::get<std::vector<ServiceDraw>>(parsed)
               : std::vector<ServiceDraw>{};
}

TEST(ServiceBody, ReadsDrawLines) {
    // The seven fields of a line, in order: five main numbers, then the two further numbers that
    // the reasons in RefusesAnythingElse call Kronkugel and Kronfaktor.
    const ServiceDraw first{{3, 11, 37, 52, 69}, 5, 2};
    struct Case {
        const char* body;
        std::vector<ServiceDraw> expected;
    };
    // An empty body is accepted as no draws, although a body of a lone "\n" is refused. LF and
    // CRLF both end a line, and spaces or tabs around a field are dropped.
    const std::vector<Case> cases = {
        {"", {}},
        {"3,11,37,52,69,5,2", {first}},
        {"3,11,37,52,69,5,2\n", {first}},
        {"3,11,37,52,69,5,2\r\n", {first}},
        {" 3 ,\t11,37 , 52,69,  5,2 \r\n", {first}},
        // Main numbers keep the order the service gave.
        {"69,3,52,11,37,26,0\n", {{{69, 3, 52, 11, 37}, 26, 0}}},
        {"3,11,37,52,69,5,2\r\n1,2,3,4,5,1,255\r\n", {first, {{1, 2, 3, 4, 5}, 1, 255}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(draws(c.body), c.expected) << c.body;
    }
}

TEST(ServiceBody, RefusesAnythingElse) {
    struct Case {
        const char* body;
        int line;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"Keine Ziehung an diesem Tag", 1, "1 Feld, erwartet werden 7"},
        {"3,11,37,52,69,5", 1, "6 Felder, erwartet werden 7"},
        {"3,11,37,52,69,5,2,9", 1, "Feld 7 ist keine ganze Zahl"},
        {"3,11,37,52,69,5,2\n\n1,2,3,4,5,1,2\n", 2, "1 Feld, erwartet werden 7"},
        {"\n", 1, "1 Feld, erwartet werden 7"},
        {"3,11,37,52,70,5,2", 1, "Hauptzahl 70 liegt nicht zwischen 1 und 69"},
        {"0,11,37,52,69,5,2", 1, "Hauptzahl 0 liegt nicht zwischen 1 und 69"},
        {"3,11,37,11,69,5,2", 1, "Hauptzahl 11 kommt mehrfach vor"},
        {"3,11,37,52,69,27,2", 1, "Kronkugel 27 liegt nicht zwischen 1 und 26"},
        {"3,11,37,52,69,0,2", 1, "Kronkugel 0 liegt nicht zwischen 1 und 26"},
        {"3,11,37,52,69,5,256", 1, "Kronfaktor 256 liegt nicht zwischen 0 und 255"},
        {"3,11,37,52,69,5,-1", 1, "Kronfaktor -1 liegt nicht zwischen 0 und 255"},
        // The same draw twice in one day, in any order of its main numbers: one rule with the import.
        {"3,11,37,52,69,5,2\r\n3,11,37,52,69,5,2\r\n", 2, "dieselbe Ziehung steht schon in Zeile 1"},
        {"3,11,37,52,69,5,2\n1,2,3,4,5,1,2\n69,52,37,11,3,5,2\n", 3,
         "dieselbe Ziehung steht schon in Zeile 1"},
        {"3,11,37,52,x,5,2", 1, "Feld 5 ist keine ganze Zahl"},
        {"3,11,37,52,99999999999999999999,5,2", 1, "Feld 5 ist keine ganze Zahl"},
    };
    for (const Case& c : cases) {
        auto parsed = parseServiceBody(c.body);
        ASSERT_TRUE(std::holds_alternative<BodyError>(parsed)) << c.body;
        EXPECT_EQ(std::get<BodyError>(parsed).line, c.line) << c.body;
        EXPECT_EQ(std::get<BodyError>(parsed).reason.toStdString(), c.reason) << c.body;
    }
    // One byte over kMaxServiceAnswer is refused even though every byte is a digit. Only the kind
    // of result is checked here, not its line or reason.
    const QByteArray huge(kMaxServiceAnswer + 1, '1');
    EXPECT_TRUE(std::holds_alternative<BodyError>(parseServiceBody(huge)));
}

// Wednesday to Saturday is three days, and Saturday to Wednesday is four. A day that is neither
// also moves four days on.
TEST(DrawUpdateDays, StepsFromDrawDayToDrawDay) {
    EXPECT_EQ(nextDrawDay(QDate(1997, 11, 5)), QDate(1997, 11, 8)); // Wednesday to Saturday
    EXPECT_EQ(nextDrawDay(QDate(2017, 1, 7)), QDate(2017, 1, 11));  // Saturday to Wednesday
    EXPECT_EQ(nextDrawDay(QDate(2017, 1, 9)), QDate(2017, 1, 13));  // any other day: four later
    // The day is written as year, month and day with no separators, behind a fixed path and query
    // under the base address.
    EXPECT_EQ(drawDayAddress(QUrl(QStringLiteral("http://127.0.0.1:8490/")), QDate(1997, 11, 8)).toString(),
              QStringLiteral("http://127.0.0.1:8490/lotto/uslotto.asp?Programm=Kronkugel&Datum=19971108"));
}

TEST(DrawUpdateDays, AcceptsOnlyWebServiceAddresses) {
    // Surrounding spaces are trimmed and a trailing slash is added, both to a path and to a bare
    // host.
    EXPECT_EQ(serviceBaseAddress(QStringLiteral(" http://example.org/draws ")),
              QUrl(QStringLiteral("http://example.org/draws/")));
    EXPECT_EQ(serviceBaseAddress(QStringLiteral("https://example.org")),
              QUrl(QStringLiteral("https://example.org/")));
    // Refused: an empty string, a host with no scheme, the file and ftp schemes, and http with no
    // host. The result tests false in each case.
    for (const char* bad : {"", "example.org", "file:///etc/passwd", "ftp://example.org/", "http://"}) {
        EXPECT_FALSE(serviceBaseAddress(QString::fromLatin1(bad))) << bad;
    }
}

} // namespace
} // namespace kk
