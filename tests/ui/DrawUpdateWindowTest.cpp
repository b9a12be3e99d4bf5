// The window's draw update against the stand-in draw service on a free loopback port.
#include "WindowFixture.h"

#include "MakerService.h"

#include "base/MessageTable.h"
#include "draws/DrawFile.h"
#include "draws/DrawUpdate.h"
#include "draws/SyntheticHistory.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace kk::test {
namespace {

// Shared by the service and syntheticHistory, so the draws the update stores can be compared with
// history().
constexpr std::uint32_t kSeed = 3;

class DrawUpdateWindowTest : public WindowTest {
protected:
    // Port 0 leaves the choice of port to the service, and a listen result of 0 fails the test
    // before the window is pointed at baseAddress. The database then holds every history draw up
    // to 24 December 2016, leaving the rest for the update to fetch.
    void SetUp() override {
        WindowTest::SetUp();
        service::ServiceOptions options;
        options.port = 0;
        options.seed = kSeed;
        options.today = platform.today();
        service = std::make_unique<service::MakerService>(options);
        ASSERT_NE(service->listen(), 0);
        settings->setValue("ServiceAddress", service->baseAddress().toString());
        // The database holds the history up to Christmas 2016; the update brings four weeks.
        std::vector<TZiehung> start = history();
        std::erase_if(start,
                      [](const TZiehung& r) { return r.Datum > dayNumberFromDate(QDate(2016, 12, 24)); });
        writeDatabase(databasePath(), start);
    }

    // The full expected history up to platform's today; the file must equal it after a complete
    // update.
    std::vector<TZiehung> history() const { return syntheticHistory(kSeed, platform.today()); }

    /// Opens the window with its update at first showing, and collects the ends of updates.
    void openAndShow() {
        open();
        QObject::connect(window.get(), &TForm1::drawUpdateFinished,
                         [this](const UpdateSummary& summary) { ends.push_back(summary); });
        showActive();
    }
    // Lets events run until at least count ends have been collected, for at most 30 seconds. count
    // is cumulative over the test.
    bool waitForEnds(std::size_t count) {
        return QTest::qWaitFor([&] { return ends.size() >= count; }, 30000);
    }
    // True once an update is over: BitBtn1 and SpeedButton10 are enabled again, and SpeedButton8
    // and the progress bar are hidden.
    bool updateControlsIdle() const {
        return find<QAbstractButton>(QStringLiteral("BitBtn1"))->isEnabled() &&
               find<QAbstractButton>(QStringLiteral("SpeedButton10"))->isEnabled() &&
               find<QAbstractButton>(QStringLiteral("SpeedButton8"))->isHidden() &&
               find<QProgressBar>(QStringLiteral("UpdateProgress"))->isHidden();
    }

    std::unique_ptr<service::MakerService> service;
    std::vector<UpdateSummary> ends;
};

TEST_F(DrawUpdateWindowTest, AGarbageDatabaseAtStartIsNamedAndPutAsideOrKept) {
    // 150 records of random bytes: no draw among them is shown, checked or counted, and nothing
    // is appended behind them before the user has answered one question that names the file, how
    // many records are damaged and which.
    const QByteArray garbage = randomRecords(150, 4711);
    // The same garbage is opened twice, and the answer to the one question decides whether the
    // file is moved aside or kept.
    for (const bool putAside : {true, false}) {
        SCOPED_TRACE(putAside ? "put aside" : "kept");
        // Removes the database and any aside copy from the previous round, so each round starts
        // from the garbage alone.
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("Kronkugel.dat*")})) {
            QFile::remove(folder.filePath(name));
        }
        writeBytes(databasePath(), garbage);
        platform.clearRecords();
        ends.clear();
        // Queued before showing, because the question comes during the start.
        platform.queueYesNo(putAside);
        openAndShow();
        // Either way the update then starts from the first draw day: the first draws are enough.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->state().Datum1 > dayNumberFromDate(QDate(1998, 1, 1)); }, 30000));
        // Once draws past 1 January 1998 have arrived, the stop button ends the update.
        click(QStringLiteral("SpeedButton8"));
        ASSERT_TRUE(waitForEnds(1));
        ASSERT_EQ(platform.questions.size(), 1U);
        EXPECT_EQ(platform.questions[0].title, kk::text(kk::msg::DamagedStartTitle));
        const QString question = platform.questions[0].text;
        EXPECT_TRUE(question.contains(QDir::toNativeSeparators(databasePath()))) << question.toStdString();
        // The question counts all 150 damaged records but lists only the first ten record numbers
        // before the ellipsis.
        EXPECT_TRUE(question.contains(
            QStringLiteral("150 beschädigte Datensätze (Nr. 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, …)")))
            << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("Kronkugel.dat.damaged-20170120")))
            << question.toStdString();
        EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
        EXPECT_TRUE(platform.messages.empty()) << "told once, by the question";
        EXPECT_EQ(ends[0].end, UpdateEnd::Stopped);
        const DrawList stored = readAllDraws(databasePath());
        // Whatever was appended must be a prefix of history, compared element by element.
        ASSERT_FALSE(stored.draws.empty());
        ASSERT_LE(stored.draws.size(), history().size());
        EXPECT_TRUE(std::equal(stored.draws.begin(), stored.draws.end(), history().begin()));
        if (putAside) {
            // When the file is put aside, the database starts over, so reading skips nothing, and
            // the aside file holds the garbage byte for byte.
            EXPECT_EQ(stored.skippedRecords, 0);
            QFile aside(databasePath() + QStringLiteral(".damaged-20170120"));
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            EXPECT_EQ(aside.readAll(), garbage);
            // When KK_SCREENSHOTS names a folder, a picture of the window is saved there.
            if (const char* shots = std::getenv("KK_SCREENSHOTS")) {
                window->grab().save(QString::fromLocal8Bit(shots) +
                                    QStringLiteral("/garbage-database-put-aside.png"));
            }
        } else {
            // When the file is kept, the 150 damaged records stay ahead of the new draws and are
            // skipped on reading.
            EXPECT_EQ(stored.skippedRecords, 150);
        }
        // Destroys the window so the next round opens a new one on fresh garbage.
        window.reset();
    }
}

TEST_F(DrawUpdateWindowTest, FirstShowingBringsTheMissingDrawsAndShowsTheLatest) {
    openAndShow();
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("BitBtn1"))->isEnabled()) << "runs while shown";
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("SpeedButton10"))->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("SpeedButton8"))->isHidden());
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(ends[0].end, UpdateEnd::Completed);
    EXPECT_EQ(ends[0].requests, 7); // 28.12. to 18.1.

    EXPECT_EQ(readAllDraws(databasePath()).draws, history());
    EXPECT_TRUE(updateControlsIdle());
    EXPECT_EQ(window->state().Datum1, dayNumberFromDate(QDate(2017, 1, 18)));
    EXPECT_EQ(targetDate(), QDate(2017, 1, 18));
    // What the update did, not the status line of its last answer.
    const std::vector<TZiehung> all = history();
    // Counts the history draws after 24 December, which are the ones the update had to add.
    const int appended = static_cast<int>(std::count_if(all.begin(), all.end(), [](const TZiehung& r) {
        return r.Datum > dayNumberFromDate(QDate(2016, 12, 24));
    }));
    EXPECT_EQ(ends[0].appended, appended);
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel1")), QStringLiteral("%1 Ziehungen geladen").arg(appended));
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel2")), window->message(45));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.errors.isEmpty());

    // Again: nothing new.
    click(QStringLiteral("BitBtn1"));
    // A second run fetches nothing new and says so in panel 1.
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_EQ(ends[1].appended, 0);
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel1")), QStringLiteral("Die Datenbank ist aktuell"));

    // One draw missing: one draw, not "1 Ziehungen".
    std::vector<TZiehung> allButLast = history();
    // Dropping the last draw makes the next run add exactly one, and the status then uses the
    // singular.
    allButLast.pop_back();
    writeDatabase(databasePath(), allButLast);
    click(QStringLiteral("BitBtn1"));
    ASSERT_TRUE(waitForEnds(3));
    EXPECT_EQ(ends[2].appended, 1);
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel1")), QStringLiteral("1 Ziehung geladen"));
}

TEST_F(DrawUpdateWindowTest, ANonConformingAnswerIsShownAndNothingAfterItIsAsked) {
    // The service's answer for 4 January carries this text. The update stops there, shows the text
    // once and keeps the draws through 31 December.
    service->setDayAnswer(QDate(2017, 1, 4), 200, "Wartungsarbeiten bis Montag");
    const QDate pickerBefore(2017, 1, 4);
    openAndShow();
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(ends[0].end, UpdateEnd::NonConforming);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("Wartungsarbeiten bis Montag"));
    const std::vector<TZiehung> records = readAllDraws(databasePath()).draws;
    EXPECT_EQ(dateFromDayNumber(records.back().Datum), QDate(2016, 12, 31));
    EXPECT_TRUE(updateControlsIdle());
    EXPECT_EQ(targetDate(), pickerBefore) << "the picker stays on the day whose answer failed";
    // No go to date: both draw lines keep the last appended draw in the update's form (date,
    // three blanks, two blanks before each main number, no bonus part).
    const TZiehung last = records.back();
    // Builds the expected line in the update's style. Label29 and Label35 must both still show it,
    // since no go to date replaced them.
    const QString line = drawLine(last.Datum, drawNumbers(last), DrawLineStyle::Update, QLocale());
    EXPECT_TRUE(line.startsWith(QStringLiteral("Sa 31.12.16     "))) << line.toStdString();
    EXPECT_EQ(text(QStringLiteral("Label29")), line);
    EXPECT_EQ(text(QStringLiteral("Label35")), line);
}

TEST_F(DrawUpdateWindowTest, AProxyPortThatIsNoNumberEndsTheUpdateWithAnError) {
    open();
    QObject::connect(window.get(), &TForm1::drawUpdateFinished,
                     [this](const UpdateSummary& summary) { ends.push_back(summary); });
    // The invalid port is set before showActive, so the update started by showing reads it and
    // ends before any request is made.
    find<QLineEdit>(QStringLiteral("ProxyPortEdit"))->setText(QStringLiteral("80a"));
    showActive();
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(ends[0].end, UpdateEnd::BadProxyPort);
    EXPECT_EQ(platform.errors, QStringList{QStringLiteral("'80a' ist kein gültiger Proxy-Port")});
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_TRUE(updateControlsIdle());
}

TEST_F(DrawUpdateWindowTest, AnUnreachableServiceEndsQuietlyWithANoteInTheStatusBar) {
    // The port of a server that listened and was then closed gives an address the update can't
    // reach.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    settings->setValue("ServiceAddress", QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    openAndShow();
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(ends[0].end, UpdateEnd::Unreachable);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_TRUE(text(QStringLiteral("StatusBar1Panel2"))
                    .startsWith(QStringLiteral("Ziehungsdienst nicht erreichbar")));
    EXPECT_TRUE(updateControlsIdle());
    EXPECT_EQ(window->state().Datum1, dayNumberFromDate(QDate(2016, 12, 24))) << "go to date still ran";
    // The note names the way out, and a click on it goes there.
    EXPECT_TRUE(text(QStringLiteral("StatusBar1Panel2")).endsWith(QStringLiteral("(Internet-Optionen)")));
    // Clicking the note switches PageControl1 to TabSheet3.
    QTest::mouseClick(label(QStringLiteral("StatusBar1Panel2")), Qt::LeftButton);
    EXPECT_EQ(find<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget()->objectName(),
              QStringLiteral("TabSheet3"));
}

TEST_F(DrawUpdateWindowTest, TheStopButtonEndsTheUpdateAndKeepsWhatCame) {
    // Connected before showing, so the stop click lands right after the second request is served,
    // while the update is still running.
    QObject::connect(service.get(), &service::MakerService::requestServed, [this] {
        if (service->requestCount() == 2) {
            click(QStringLiteral("SpeedButton8"));
        }
    });
    openAndShow();
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(ends[0].end, UpdateEnd::Stopped);
    const std::vector<TZiehung> records = readAllDraws(databasePath()).draws;
    // The draws that arrived before the stop stay, none of them past 31 December, and they form a
    // prefix of history.
    EXPECT_LE(dateFromDayNumber(records.back().Datum), QDate(2016, 12, 31));
    EXPECT_TRUE(std::equal(records.begin(), records.end(), history().begin()));
    EXPECT_TRUE(updateControlsIdle());

    // A new start goes on from where the stopped one ended.
    click(QStringLiteral("BitBtn1"));
    // The restart fetches the rest and ends with the full history.
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_EQ(ends[1].end, UpdateEnd::Completed);
    EXPECT_EQ(readAllDraws(databasePath()).draws, history());
}

TEST_F(DrawUpdateWindowTest, AStartWhileAnUpdateRunsIsIgnored) {
    openAndShow();
    // Two direct starts while the update begun by showing is still running; both must be ignored.
    window->LottoRurarerClick();
    window->LottoRurarerClick();
    ASSERT_TRUE(waitForEnds(1));
    // The short wait gives a second end time to arrive before the count is checked. 7 requests is
    // what one run makes.
    QTest::qWait(50);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(service->requestCount(), 7);
    EXPECT_EQ(readAllDraws(databasePath()).draws, history());
}

TEST_F(DrawUpdateWindowTest, CommandsThatRewriteTheDatabaseWaitForTheUpdatesEnd) {
    // A service that takes the request and never answers keeps the update running.
    SilentService silent;
    ASSERT_FALSE(silent.address().isEmpty());
    settings->setValue("ServiceAddress", silent.address());
    // The file's bytes before the update, used to show that no refused command touched it.
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    openAndShow();
    ASSERT_TRUE(window->updateRunning());
    // Should a dialog open after all, it is closed again rather than hanging the test.
    QTimer::singleShot(500, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    });
    // Each command that would rewrite the file only puts the waiting note in panel 2. The label is
    // cleared first, so the note must come from this click.
    for (const char* button : {"BitBtn8", "BitBtn6", "ImportCsvButton"}) {
        find<QLabel>(QStringLiteral("StatusBar1Panel2"))->clear();
        click(QString::fromLatin1(button));
        EXPECT_EQ(text(QStringLiteral("StatusBar1Panel2")),
                  QStringLiteral("Bitte warten Sie das Ende der Aktualisierung ab"))
            << button;
    }
    // The import never got as far as asking for a file.
    EXPECT_TRUE(platform.openDialogs.empty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // Stopping is the only way to end an update whose request is never answered.
    click(QStringLiteral("SpeedButton8"));
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(ends[0].end, UpdateEnd::Stopped);
    EXPECT_FALSE(window->updateRunning());
}

TEST_F(DrawUpdateWindowTest, WithoutAServiceAddressTheUpdateDoesNothing) {
    // With an empty address and no database file, a start must neither create the file nor send
    // any request.
    settings->setValue("ServiceAddress", QString());
    QFile::remove(databasePath());
    open();
    window->LottoRurarerClick();
    EXPECT_FALSE(QFile::exists(databasePath()));
    EXPECT_TRUE(text(QStringLiteral("StatusBar1Panel2")).startsWith(QStringLiteral("Kein Ziehungsdienst")));
    EXPECT_EQ(service->requestCount(), 0);
}

TEST_F(DrawUpdateWindowTest, TheServiceAddressIsEditedOnTheInternetPage) {
    open();
    auto* edit = find<QLineEdit>(QStringLiteral("ServiceAddressEdit"));
    EXPECT_EQ(edit->text(), service->baseAddress().toString());
    // Surrounding spaces are trimmed off when editing finishes.
    edit->setText(QStringLiteral(" http://draws.example/ "));
    Q_EMIT edit->editingFinished();
    EXPECT_EQ(settings->serviceAddress(), QStringLiteral("http://draws.example/"));
}

} // namespace
} // namespace kk::test
