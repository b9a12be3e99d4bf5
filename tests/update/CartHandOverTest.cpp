// The cart hand-over against the stand-in service on a free loopback port, through the command
// that prints the cart addresses the window opens.
#include "DrawFixtures.h"
#include "MakerService.h"

#include "Commands.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

namespace kk {
namespace {

// Each test gets a fresh temporary folder and its own MakerService; port 0 in the options lets the
// system pick a free port, and the assert below treats a listen result of 0 as failure and prints
// errorString.
class CartHandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        service::ServiceOptions options;
        options.port = 0;
        service = std::make_unique<service::MakerService>(options);
        ASSERT_NE(service->listen(), 0) << service->errorString().toStdString();
        // Every expected output line is this prefix followed by a query of six kasten fields and a
        // Tipps field, so the tests compare only the query part.
        base = service->baseAddress().toString() + QStringLiteral("lotto/warenkorb2.asp?");
    }

    struct Result {
        int status = -1;
        QString out;
        QString err;
    };
    // Overwrites rows.vlt in the folder with the given bytes and runs the cart command against
    // this service, capturing the exit status and both streams; with the default of 5 rows, every
    // case below passes the 1..12 check.
    Result cart(const QByteArray& tips, int rows = 5) const {
        const QString path = folder.filePath(QStringLiteral("rows.vlt"));
        test::writeBytes(path, tips);
        Result result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.status =
            cli::run({QStringLiteral("cart"), QStringLiteral("--tips"), path, QStringLiteral("--service"),
                      service->baseAddress().toString(), QStringLiteral("--rows"), QString::number(rows)},
                     out, err);
        return result;
    }

    QTemporaryDir folder;
    std::unique_ptr<service::MakerService> service;
    QString base;
};

// Builds count CRLF-terminated rows whose first and last numbers are the row number, e.g. rows(2)
// gives "1,20,30,40,50,1,\r\n2,20,30,40,50,2,\r\n".
QByteArray rows(int count) {
    QByteArray text;
    for (int row = 1; row <= count; ++row) {
        text += QByteArray::number(row) + ",20,30,40,50," + QByteArray::number(row) + ",\r\n";
    }
    return text;
}

// A slot with no row reads as six commas, and Tipps runs to the last filled slot in that cart: the
// bonus-only third row gives Tipps=3, six empty rows give Tipps=0.
TEST_F(CartHandOverTest, OpensOneCartForSixRowsAndASecondFromRowSeven) {
    const QString empty = QStringLiteral(",,,,,,");
    struct Case {
        const char* name;
        QByteArray tips;
        QStringList addresses; // after the base address
    };
    const Case cases[] = {
        {"two rows",
         rows(2),
         {"kasten1=1,20,30,40,50,1,&kasten2=2,20,30,40,50,2,&kasten3=" + empty + "&kasten4=" + empty +
          "&kasten5=" + empty + "&kasten6=" + empty + "&Tipps=2"}},
        {"twelve rows",
         rows(12),
         {"kasten1=1,20,30,40,50,1,&kasten2=2,20,30,40,50,2,&kasten3=3,20,30,40,50,3,&kasten4=4,20,30,40,50,"
          "4,"
          "&kasten5=5,20,30,40,50,5,&kasten6=6,20,30,40,50,6,&Tipps=6",
          "kasten1=7,20,30,40,50,7,&kasten2=8,20,30,40,50,8,&kasten3=9,20,30,40,50,9,&kasten4=10,20,30,40,50,"
          "10,"
          "&kasten5=11,20,30,40,50,11,&kasten6=12,20,30,40,50,12,&Tipps=6"}},
        {"rows 1 to 6 empty, row 7 filled",
         QByteArray("\r\n").repeated(6) + "1,2,3,4,5,6,\r\n",
         {"kasten1=" + empty + "&kasten2=" + empty + "&kasten3=" + empty + "&kasten4=" + empty +
              "&kasten5=" + empty + "&kasten6=" + empty + "&Tipps=0",
          "kasten1=1,2,3,4,5,6,&kasten2=" + empty + "&kasten3=" + empty + "&kasten4=" + empty +
              "&kasten5=" + empty + "&kasten6=" + empty + "&Tipps=1"}},
        {"row 7 empty, row 8 filled",
         rows(1) + QByteArray("\r\n").repeated(6) + "1,2,3,4,5,6,\r\n",
         {"kasten1=1,20,30,40,50,1,&kasten2=" + empty + "&kasten3=" + empty + "&kasten4=" + empty +
          "&kasten5=" + empty + "&kasten6=" + empty + "&Tipps=1"}},
        {"a bonus-only row counts, and so does the gap before it",
         "1,2,3,4,5,6,\r\n\r\n,,,,,9,\r\n",
         {"kasten1=1,2,3,4,5,6,&kasten2=" + empty + "&kasten3=,,,,,9,&kasten4=" + empty +
          "&kasten5=" + empty + "&kasten6=" + empty + "&Tipps=3"}},
    };
    // SCOPED_TRACE names the failing case; the expected text is one newline-terminated line per
    // address, in order, so a missing or extra cart fails the comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = cart(c.tips);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        QString expected;
        for (const QString& address : c.addresses) {
            expected += base + address + QLatin1Char('\n');
        }
        EXPECT_EQ(result.out, expected);
    }
}

// The exit statuses checked here are 2 for a refused row count, 1 when nothing is handed over, and
// 0 when a cart address is printed.
TEST_F(CartHandOverTest, AMessagePageIsShownAndAnyOtherErrorFallsBackToTheFixedCart) {
    // A row count outside 1..12 is refused before the service is asked.
    EXPECT_EQ(cart(rows(1), 13).status, 2);

    // A 500 answer with an HTML body: its paragraph text reaches the output, and no cart address
    // does.
    service->setCartAnswer(500, "<html><body><h1>Mitteilung</h1><p>Wartung bis 12 Uhr</p></body></html>");
    const Result message = cart(rows(2));
    EXPECT_EQ(message.status, 1);
    EXPECT_TRUE(message.out.contains(QStringLiteral("Wartung bis 12 Uhr"))) << message.out.toStdString();
    EXPECT_FALSE(message.out.contains(QStringLiteral("kasten1")));

    // A 404 with a plain body is no message page, so a cart address starting with the first row is
    // still printed.
    service->setCartAnswer(404, "not here");
    const Result fallback = cart(rows(1));
    ASSERT_EQ(fallback.status, 0) << fallback.err.toStdString();
    EXPECT_TRUE(fallback.out.startsWith(base + QStringLiteral("kasten1=1,20,30,40,50,1,&")))
        << fallback.out.toStdString();

    // A base address that is no web address is never opened: the fixed cart takes its place.
    service->setCartAnswer(200, "file:///etc/passwd?");
    const Result local = cart(rows(1));
    ASSERT_EQ(local.status, 0);
    EXPECT_TRUE(local.out.startsWith(base + QStringLiteral("kasten1="))) << local.out.toStdString();
    EXPECT_TRUE(local.err.contains(QStringLiteral("no web address"))) << local.err.toStdString();

    // A base address too long for the cart hands over nothing.
    service->setCartAnswer(200, "http://127.0.0.1/?" + QByteArray(2100, 'a'));
    const Result tooLong = cart(rows(1));
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_TRUE(tooLong.out.isEmpty());
}

TEST_F(CartHandOverTest, AnUnreachableServiceEndsTheHandOver) {
    const QString address = service->baseAddress().toString();
    // Destroying the service closes its listener, so the saved address now points at a port where
    // nothing answers.
    service.reset();
    const QString path = folder.filePath(QStringLiteral("rows.vlt"));
    test::writeBytes(path, rows(1));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // Built by hand rather than through cart(), because that helper reads the base address from
    // the service, which no longer exists.
    EXPECT_EQ(cli::run({"cart", "--tips", path, "--service", address, "--rows", "5"}, outStream, errStream),
              1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("not reachable"))) << err.toStdString();
}

} // namespace
} // namespace kk
