// "Warenkorb / Cart" in the window, against the stand-in service on a free loopback port.
#include "WindowFixture.h"

#include "MakerService.h"

#include <QFile>

namespace kk::test {
namespace {

// Each test gets its own service on a loopback port and a database of January draws, and the
// window is open and active before the test body runs.
class CartWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        service::ServiceOptions options;
        // Port 0 lets the service take any free port, and a listen() result of 0 stops the test at
        // once, so no test talks to a fixed port that may be taken.
        options.port = 0;
        service = std::make_unique<service::MakerService>(options);
        ASSERT_NE(service->listen(), 0);
        writeDatabase(databasePath(), januaryDraws());
        open();
        showActive();
        // Set after the first showing, so no draw update runs.
        settings->setValue("ServiceAddress", service->baseAddress().toString());
    }
    // Every cart URL the window opens must start with this prefix: the service's base address, the
    // cart path and the "?" before the parameters.
    QString cartBase() const {
        return service->baseAddress().toString() + QStringLiteral("lotto/warenkorb2.asp?");
    }

    std::unique_ptr<service::MakerService> service;
};

// Row r starts with r + 1, so the first box tells which sheet row a cart begins with. The first
// cart starts with row 1 and ends with "&Tipps=6", and the second starts with row 7, which shows
// six rows go into each cart.
TEST_F(CartWindowTest, TwelveRowsGoToTwoCartsOneAfterTheOther) {
    for (int row = 0; row < kSheetRows; ++row) {
        setRow(row, {QString::number(row + 1), "20", "30", "40", "50", "7"});
    }
    click(QStringLiteral("Warenkorb"));
    // The cart is opened asynchronously, so the test waits up to ten seconds for the first URL
    // rather than checking right after the click.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !platform.urls.isEmpty(); }, 10000));
    // The second cart waits for its pause; the first is open alone meanwhile.
    ASSERT_EQ(platform.urls.size(), 1);
    EXPECT_TRUE(
        platform.urls[0].toString().startsWith(cartBase() + QStringLiteral("kasten1=1,20,30,40,50,7,&")))
        << platform.urls[0].toString().toStdString();
    EXPECT_TRUE(platform.urls[0].toString().endsWith(QStringLiteral("&Tipps=6")));
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel2")),
              QStringLiteral("Überprüfen Sie den Tipp im Warenkorb!!!"));

    // The window keeps processing events during the pause.
    ASSERT_TRUE(QTest::qWaitFor([this] { return platform.urls.size() == 2; }, 10000));
    EXPECT_TRUE(
        platform.urls[1].toString().startsWith(cartBase() + QStringLiteral("kasten1=7,20,30,40,50,7,&")));
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(CartWindowTest, AMessageOfTheServiceIsShownInsteadOfACart) {
    setRow(0, {"1", "2", "3", "4", "5", "6"});
    // The 500 answer with a body stands for a notice from the service, which the window writes to
    // Meldung.htm under Home and opens as a document.
    service->setCartAnswer(500, "<h1>Mitteilung</h1><p>Wartung</p>");
    click(QStringLiteral("Warenkorb"));
    const QString page = window->state().Home + QStringLiteral("Meldung.htm");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !platform.documents.isEmpty(); }, 10000));
    EXPECT_EQ(platform.documents, QStringList{page});
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<h1>Mitteilung</h1><p>Wartung</p>"));
    // The short wait gives a late URL open time to show up before the test checks that no cart was
    // opened.
    QTest::qWait(50);
    EXPECT_TRUE(platform.urls.isEmpty());
}

TEST_F(CartWindowTest, AnUnreachableServiceIsReportedAndNothingOpens) {
    // Nothing listens on port 1 of the loopback address, so the request fails. The Warenkorb
    // button must be enabled again afterwards.
    settings->setValue("ServiceAddress", QStringLiteral("http://127.0.0.1:1/"));
    click(QStringLiteral("Warenkorb"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !platform.errors.isEmpty(); }, 10000));
    EXPECT_TRUE(platform.errors[0].contains(QStringLiteral("nicht erreichbar")))
        << platform.errors[0].toStdString();
    EXPECT_TRUE(platform.urls.isEmpty());
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("Warenkorb"))->isEnabled());
}

TEST_F(CartWindowTest, ACartNoBrowserTookIsReportedNotClaimedAsDone) {
    setRow(0, {"1", "2", "3", "4", "5", "6"});
    // When the browser cannot be opened, the error names the cart URL, and the status bar must not
    // ask the user to check the cart.
    platform.setOpenSucceeds(false);
    click(QStringLiteral("Warenkorb"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !platform.errors.isEmpty(); }, 10000));
    EXPECT_TRUE(platform.errors[0].contains(QStringLiteral("nicht geöffnet")))
        << platform.errors[0].toStdString();
    EXPECT_TRUE(platform.errors[0].contains(cartBase())) << platform.errors[0].toStdString();
    EXPECT_FALSE(text(QStringLiteral("StatusBar1Panel2")).contains(QStringLiteral("Überprüfen")));
}

} // namespace
} // namespace kk::test
