/*
 * Drives the main window through the commands that rewrite the draw database, and checks the file
 * byte for byte afterwards: the entry dialog opened by BitBtn8, deletion through BitBtn6, CSV
 * import and export, and writes that must wait for another program's lock. Each test writes its
 * database, calls open() and then clicks. Answers for the window's questions and file dialogs are
 * queued on platform beforehand, and the errors, messages and questions platform records are
 * checked at the end. The entry dialog is modal, so whenEntryDialogOpens has to be called before
 * the click that opens it, and its actions run inside that click.
 */
#include "WindowFixture.h"

#include "draws/DatabaseLock.h"
#include "draws/DrawCsv.h"
#include "draws/DrawFile.h"
#include "ui/DrawEntryDialog.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

using namespace kk;
using namespace kk::test;

namespace {

// Returns the whole file for byte comparison. A file that can't be opened records a non-fatal
// failure naming the path and yields an empty array, so the caller's own comparison still runs and
// fails as well.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Adds helpers for the entry dialog and for reading back what the window shows; folder, window,
// platform and the click and date helpers come from WindowTest.
class DrawEditingTest : public WindowTest {
protected:
    /// What the user does in the entry dialog once it is open; runs inside the dialog's event loop.
    void whenEntryDialogOpens(std::function<void(TForm3&)> act) {
        // The zero-delay timer can't fire while the test's own code runs. It fires on the first
        // pass of an event loop, which is the loop of the modal dialog that the following click
        // opens. Tying it to window drops it if the window is destroyed first. act is moved into
        // the lambda because the parameter is gone once this function returns.
        QTimer::singleShot(0, window.get(), [this, act = std::move(act)] {
            auto* dialog = window->findChild<TForm3*>();
            // Without a visible dialog the callback records the failure and skips act, so act
            // never receives a dialog that did not open.
            if (dialog == nullptr || !dialog->isVisible()) {
                ADD_FAILURE() << "the entry dialog is not open";
                return;
            }
            act(*dialog);
            // A dialog the test left open would block it for ever.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the entry dialog is still open";
                // Closing it here lets the blocking click return, so the test reports the failure
                // instead of hanging.
                dialog->reject();
            }
        });
    }

    // Looks up the spin box named UpDown plus the number, so 7 gives "UpDown7". A missing box is
    // reported with its number, and the null pointer is still returned.
    static QSpinBox* spinner(const TForm3& dialog, int number) {
        auto* box = dialog.findChild<QSpinBox*>(QStringLiteral("UpDown%1").arg(number));
        EXPECT_NE(box, nullptr) << number;
        return box;
    }

    /// Shows the draw of `date` the way the user picks it.
    void showDrawOf(const QDate& date) {
        // SpeedButton5 makes the window show the draw of the target date. The ASSERT only leaves
        // this helper, not the calling test, so a mismatch is reported but the test goes on.
        setTargetDate(date);
        click(QStringLiteral("SpeedButton5"));
        ASSERT_EQ(dateFromDayNumber(window->state().Datum1), date);
    }

    // Datum1 holds the shown draw as a day number; converting it back gives the date the tests
    // compare.
    QDate shownDate() const { return dateFromDayNumber(window->state().Datum1); }
    // Lists files ending in ~ left in the test folder, hidden ones included; a write that has
    // finished is expected to leave none.
    QStringList temporaryFiles() const {
        return QDir(folder.path()).entryList({QStringLiteral("*~")}, QDir::Files | QDir::Hidden);
    }
};

// The picker shows 11 January, so the dialog opens with that day's stored draw: 3 9 17 50 61, with
// 7 in spinner 7 and 3 in spinner 8. Escape then closes it, and the file, the shown date and the
// window's children are checked once the click returns.
TEST_F(DrawEditingTest, EntryDialogStartsFromTheDrawOfThePickedDay) {
    writeDatabase(databasePath(), januaryDraws());
    open();
    showDrawOf(QDate(2017, 1, 11));
    // Set inside the callback and checked after the click, so a dialog that never opened is still
    // reported even though none of the callback's checks ran.
    bool seen = false;
    whenEntryDialogOpens([&](TForm3& dialog) {
        seen = true;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("Form3"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zahlen der Ziehung eingeben"));
        EXPECT_EQ(dialog.font().family(), QStringLiteral("Arial"));
        EXPECT_TRUE(dialog.isModal());
        auto* date = dialog.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->date(), QDate(2017, 1, 11));
        EXPECT_EQ(date->displayFormat(), QStringLiteral("dd.MM.yyyy"));
        EXPECT_TRUE(date->calendarPopup());

        // The base record's numbers, each spinner with its range.
        struct Spinner {
            int number, value, minimum, maximum;
        };
        // Spinners 1 to 5 take the main numbers in 1..69, spinner 7 takes 1..26 and spinner 8
        // takes 0..255. Spinner 6 exists but is hidden, and it is left out of both the table and
        // the tab order.
        for (const Spinner& s : std::vector<Spinner>{{1, 3, 1, 69},
                                                     {2, 9, 1, 69},
                                                     {3, 17, 1, 69},
                                                     {4, 50, 1, 69},
                                                     {5, 61, 1, 69},
                                                     {7, 7, 1, 26},
                                                     {8, 3, 0, 255}}) {
            QSpinBox* box = spinner(dialog, s.number);
            EXPECT_EQ(box->value(), s.value) << s.number;
            EXPECT_EQ(box->minimum(), s.minimum) << s.number;
            EXPECT_EQ(box->maximum(), s.maximum) << s.number;
            EXPECT_TRUE(box->isVisible()) << s.number;
        }
        EXPECT_FALSE(spinner(dialog, 6)->isVisible());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("KK:"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("KF:"));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->text(),
                  QStringLiteral("Abbrechen"));
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->isDefault());

        // Tab goes left to right through the input, then to OK and Cancel.
        const QStringList order = {"DateTimePicker1", "UpDown1", "UpDown2", "UpDown3", "UpDown4",
                                   "UpDown5",         "UpDown7", "UpDown8", "BitBtn2", "BitBtn1"};
        // Walks the focus chain once round, from the date picker back to it, keeping each listed
        // name at its first visit. Unlisted widgets are skipped, so the check covers only the
        // relative order of the ten listed widgets and that each of them is in the chain.
        QStringList chain;
        QWidget* w = date;
        do {
            if (order.contains(w->objectName()) && !chain.contains(w->objectName())) {
                chain << w->objectName();
            }
            w = w->nextInFocusChain();
        } while (w != date);
        EXPECT_EQ(chain, order);

        // Esc cancels.
        spinner(dialog, 1)->setValue(33);
        // The changed value must not reach the file. The byte comparison after the click proves
        // that Escape discards the edit rather than storing it.
        QTest::keyClick(spinner(dialog, 1), Qt::Key_Escape);
    });
    // Read before the click, because the click returns only after the dialog has closed and any
    // write is done.
    const QByteArray before = fileBytes(databasePath());
    click(QStringLiteral("BitBtn8"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(fileBytes(databasePath()), before) << "cancelling changes nothing";
    EXPECT_EQ(shownDate(), QDate(2017, 1, 11)) << "go to date runs after a cancel too";
    EXPECT_EQ(window->findChild<TForm3*>(), nullptr) << "the dialog is freed";
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(DrawEditingTest, EnteredDrawReplacesInsertsOrAppends) {
    const std::vector<TZiehung> jan = januaryDraws();
    struct Case {
        const char* name;
        QDate picked;  // the picker's date when Eingeben is pressed
        QDate entered; // the date typed into the dialog
        bool byEnter;  // confirmed with the Enter key instead of a click on OK
        std::vector<TZiehung> stored;
        QDate shown; // the base record's date, where go to date starts afterwards
    };
    // The same numbers with bonus 12 and multiplier 4 on three dates, so only the date decides
    // where each new draw lands.
    const TZiehung new11 = draw(QDate(2017, 1, 11), {3, 7, 12, 40, 69}, 12, 4);
    const TZiehung new9 = draw(QDate(2017, 1, 9), {3, 7, 12, 40, 69}, 12, 4);
    const TZiehung new18 = draw(QDate(2017, 1, 18), {3, 7, 12, 40, 69}, 12, 4);
    // Each case starts from jan on disk. 9 January has no stored draw, so the new draw goes in
    // after jan[0]. 18 January lies after the last draw and is appended. 11 January already holds
    // jan[1], which the new draw replaces.
    const std::vector<Case> cases = {
        {"between two draws",
         QDate(2017, 1, 9),
         QDate(2017, 1, 9),
         true,
         {jan[0], new9, jan[1], jan[2]},
         QDate(2017, 1, 14)},
        {"after the last",
         QDate(2017, 1, 14),
         QDate(2017, 1, 18),
         false,
         {jan[0], jan[1], jan[2], new18},
         QDate(2017, 1, 14)},
        {"same date replaces",
         QDate(2017, 1, 11),
         QDate(2017, 1, 11),
         false,
         {jan[0], new11, jan[2]},
         QDate(2017, 1, 11)},
    };
    // The window is opened once. Each case rewrites the file to jan before its click, so no case
    // sees another's entry.
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(databasePath(), jan);
        setTargetDate(c.picked);
        whenEntryDialogOpens([&](TForm3& dialog) {
            dialog.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(c.entered);
            // Typed out of order, 40 3 69 12 7 must be stored as 3 7 12 40 69, the order the
            // expected records hold.
            const int typed[] = {40, 3, 69, 12, 7};
            for (int i = 0; i < 5; ++i) {
                spinner(dialog, i + 1)->setValue(typed[i]);
            }
            spinner(dialog, 7)->setValue(12);
            spinner(dialog, 8)->setValue(4);
            if (c.byEnter) {
                // Return on a spinner has to confirm the dialog the way OK does; the first test
                // checks that BitBtn2 is the default button.
                QTest::keyClick(spinner(dialog, 3), Qt::Key_Return);
            } else {
                dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
            }
        });
        click(QStringLiteral("BitBtn8"));
        // Comparing hex strings makes a mismatch print the differing bytes.
        EXPECT_EQ(fileBytes(databasePath()).toHex().toStdString(),
                  kk::encodeRecords(c.stored).toHex().toStdString());
        // The write may leave no temporary file ending in ~ behind.
        EXPECT_TRUE(temporaryFiles().isEmpty());
        EXPECT_EQ(shownDate(), c.shown);
        // The picker is moved to the same date that is shown.
        EXPECT_EQ(targetDate(), c.shown);
    }
    // The last case shows the replaced draw.
    EXPECT_TRUE(text(QStringLiteral("Label29")).endsWith(QStringLiteral("  3  7  12  40  69 KK:12 KF:4")))
        << text(QStringLiteral("Label29")).toStdString();
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(DrawEditingTest, ACorrectionKeepsAStoredMultiplierAndRepeatedNumbersAreNoDraw) {
    // The update and the import store multipliers up to 255; correcting another number of such a
    // draw must not cut its multiplier down.
    std::vector<TZiehung> jan = januaryDraws();
    // Index 7 holds the value spinner 8 shows, and 200 lies inside that spinner's 0..255 range.
    jan[1].Zahlen[7] = 200;
    writeDatabase(databasePath(), jan);
    open();
    setTargetDate(dateFromDayNumber(jan[1].Datum));
    QString problemWithRepeats;
    bool okWithRepeats = true;
    whenEntryDialogOpens([&](TForm3& dialog) {
        EXPECT_EQ(spinner(dialog, 8)->value(), 200);
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
        const int first = spinner(dialog, 1)->value();
        // Copying the first number into the second makes a repeated number. OK then goes disabled,
        // and the dialog's problem text mentions doppelt.
        spinner(dialog, 2)->setValue(first);
        okWithRepeats = ok->isEnabled();
        problemWithRepeats = dialog.problem();
        // Enter does not store it either.
        QTest::keyClick(spinner(dialog, 3), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // Any value other than first clears the repeat, so 68 is used unless first already is 68.
        // The stored numbers 3 9 17 50 61 contain neither value.
        spinner(dialog, 2)->setValue(first == 68 ? 67 : 68);
        ok->click();
    });
    click(QStringLiteral("BitBtn8"));
    EXPECT_FALSE(okWithRepeats);
    EXPECT_TRUE(problemWithRepeats.contains(QStringLiteral("doppelt"))) << problemWithRepeats.toStdString();
    const std::vector<TZiehung> after = readAllDraws(databasePath()).draws;
    ASSERT_EQ(after.size(), jan.size());
    // Saving the corrected draw keeps 200 in index 7.
    EXPECT_EQ(after[1].Zahlen[7], 200);
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(DrawEditingTest, EntryOnTheShownWindowEndsOnTheBaseRecordsDate) {
    // Closing the dialog may activate the window, whose activation runs go to date on its own.
    writeDatabase(databasePath(), januaryDraws());
    open();
    showActive();
    setTargetDate(QDate(2017, 1, 9));
    whenEntryDialogOpens([&](TForm3& dialog) {
        dialog.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2017, 1, 10));
        dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    click(QStringLiteral("BitBtn8"));
    // Runs the events left over from closing the dialog, such as the window's activation, before
    // the shown date is read.
    QCoreApplication::processEvents();
    const DrawList stored = readAllDraws(databasePath());
    ASSERT_EQ(stored.draws.size(), 4u);
    // 10 January is inserted after jan[0], yet the window still ends on 14 January rather than on
    // the entered day.
    EXPECT_EQ(dateFromDayNumber(stored.draws[1].Datum), QDate(2017, 1, 10));
    EXPECT_EQ(shownDate(), QDate(2017, 1, 14));
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(DrawEditingTest, EntryIntoAnEmptyDatabaseStoresTheOneDraw) {
    // A zero-length file counts as a database with no draws.
    writeBytes(databasePath(), {});
    open();
    whenEntryDialogOpens([&](TForm3& dialog) {
        // The empty database offers the picker's earliest date; numbers 0 are held to the ranges.
        EXPECT_EQ(dialog.date(), QDate(1997, 11, 5));
        EXPECT_EQ(dialog.mainNumbers(), (std::array<int, 5>{1, 1, 1, 1, 1}));
        EXPECT_EQ(dialog.bonus(), 1);
        EXPECT_EQ(dialog.multiplier(), 0);
        dialog.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2017, 1, 18));
        for (int i = 1; i <= 5; ++i) {
            // Sets 5 4 3 2 1. The stored record holds them in ascending order, together with the
            // untouched bonus 1 and multiplier 0.
            spinner(dialog, i)->setValue(6 - i);
        }
        dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    click(QStringLiteral("BitBtn8"));
    EXPECT_EQ(fileBytes(databasePath()),
              kk::encodeRecords({draw(QDate(2017, 1, 18), {1, 2, 3, 4, 5}, 1, 0)}));
    EXPECT_EQ(shownDate(), QDate(2017, 1, 18)) << "the first draw after the earliest date";
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(DrawEditingTest, DeleteRemovesTheShownDrawsDayAndShowsTheNextOne) {
    const std::vector<TZiehung> jan = januaryDraws();
    // A second draw on 11 January that differs only in its first number, so deleting that day has
    // two records to remove.
    TZiehung jan11Again = jan[1];
    jan11Again.Zahlen[0] = 1;
    struct Case {
        QDate shown;
        std::vector<TZiehung> left;
        QDate shownAfter;
    };
    // Deleting 11 January removes both of its records and shows 14 January. Deleting 14 January,
    // the last day, shows the last remaining day, 11 January.
    const std::vector<Case> cases = {
        {QDate(2017, 1, 11), {jan[0], jan[2]}, QDate(2017, 1, 14)},             // the next later draw
        {QDate(2017, 1, 14), {jan[0], jan[1], jan11Again}, QDate(2017, 1, 11)}, // none later: the last
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toString().toStdString());
        writeDatabase(databasePath(), {jan[0], jan[1], jan11Again, jan[2]});
        showDrawOf(c.shown);
        // Queued before each click as the answer to the delete's confirmation; allAnswersUsed at
        // the end shows that both answers were asked for.
        platform.queueYesNo(true);
        click(QStringLiteral("BitBtn6"));
        EXPECT_EQ(fileBytes(databasePath()), kk::encodeRecords(c.left));
        EXPECT_EQ(shownDate(), c.shownAfter);
        EXPECT_TRUE(temporaryFiles().isEmpty());
        // The wait cursor set during the delete is gone once the click returns.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(platform.allAnswersUsed());
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(DrawEditingTest, DeleteAsksFirstNamingTheDrawsAndSaysWhatWentAfterwards) {
    const std::vector<TZiehung> jan = januaryDraws();
    TZiehung jan11Again = jan[1];
    jan11Again.Zahlen[0] = 1;
    writeDatabase(databasePath(), {jan[0], jan[1], jan11Again, jan[2]});
    const QByteArray before = fileBytes(databasePath());
    open();
    showDrawOf(QDate(2017, 1, 11));

    // No: nothing changes.
    platform.queueYesNo(false);
    click(QStringLiteral("BitBtn6"));
    ASSERT_EQ(platform.questions.size(), 1U);
    EXPECT_EQ(platform.removals, 1) << "No is the default button";
    // The question names the day with its record count and lists each record's numbers.
    const QString question = platform.questions[0].text;
    EXPECT_TRUE(question.contains(QStringLiteral("2 Ziehungen vom 11.01.2017"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("3 9 17 50 61 KK: 7 KF: 3"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("1 9 17 50 61 KK: 7 KF: 3"))) << question.toStdString();
    EXPECT_EQ(fileBytes(databasePath()), before);
    EXPECT_EQ(shownDate(), QDate(2017, 1, 11));
    EXPECT_EQ(text(QStringLiteral("StatusBar1Panel2")), QStringLiteral("Nichts gelöscht."));

    // Yes: the two draws go, and the status bar names them.
    platform.queueYesNo(true);
    click(QStringLiteral("BitBtn6"));
    // Both 11 January records are gone, and the status bar lists each of them with its short date.
    EXPECT_EQ(fileBytes(databasePath()), kk::encodeRecords({jan[0], jan[2]}));
    const QString said = text(QStringLiteral("StatusBar1Panel2"));
    EXPECT_TRUE(said.startsWith(QStringLiteral("Gelöscht: "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("11.01.17 3 9 17 50 61 KK: 7 KF: 3"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("11.01.17 1 9 17 50 61"))) << said.toStdString();

    // Another program changes the day while the question is open: nothing is deleted.
    showDrawOf(QDate(2017, 1, 14));
    // The hook runs while a question is open and writes a database without 14 January. The records
    // the user was asked about therefore no longer exist when Yes comes back, so the delete writes
    // nothing and reports one error.
    platform.whileDialogOpen([&](const QString& kind, const QString&) {
        if (kind == QStringLiteral("question")) {
            writeDatabase(databasePath(), {jan[0], jan[1]});
        }
    });
    platform.queueYesNo(true);
    click(QStringLiteral("BitBtn6"));
    // Clearing the hook stops it from rewriting the file at any later dialog.
    platform.whileDialogOpen({});
    EXPECT_EQ(fileBytes(databasePath()), kk::encodeRecords({jan[0], jan[1]}));
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].contains(QStringLiteral("nichts gelöscht"))) << platform.errors[0].toStdString();
}

TEST_F(DrawEditingTest, DeleteOnADamagedDatabaseReportsAndKeepsIt) {
    writeDatabase(databasePath(), januaryDraws());
    open();
    showDrawOf(QDate(2017, 1, 11));
    // Appending three bytes after the window has read the file leaves a length the error reports
    // as no multiple of 32. The delete must leave those bytes as they are.
    const QByteArray torn = fileBytes(databasePath()) + "xyz";
    writeBytes(databasePath(), torn);
    click(QStringLiteral("BitBtn6"));
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].contains(QStringLiteral("kein Vielfaches von 32")))
        << platform.errors[0].toStdString();
    EXPECT_EQ(fileBytes(databasePath()), torn);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass goes with the error";
    EXPECT_EQ(shownDate(), QDate(2017, 1, 11));
}

TEST_F(DrawEditingTest, ImportMergesACsvFileAndShowsTheSummary) {
    writeDatabase(databasePath(), januaryDraws());
    open();
    showDrawOf(QDate(2017, 1, 14));
    const QString csv = folder.filePath(QStringLiteral("new.csv"));
    writeBytes(csv, "date,n1,n2,n3,n4,n5,bonus,multiplier\n"
                    "2017-01-14,5,4,3,2,1,9,1\n"
                    "2017-01-18,1,2,3,4,70,9,1\n"
                    "2017-01-21,10,20,30,40,50,11,2\n");

    // An empty file name from the open dialog ends the import without any message.
    platform.queueOpenFileName(QString()); // cancelled: nothing happens
    click(QStringLiteral("ImportCsvButton"));
    EXPECT_TRUE(platform.messages.empty());

    platform.queueOpenFileName(csv);
    click(QStringLiteral("ImportCsvButton"));
    // Both open dialogs are recorded, and the second one carries the CSV filter.
    ASSERT_EQ(platform.openDialogs.size(), 2u);
    EXPECT_EQ(platform.openDialogs[1].filter, QStringLiteral("CSV-Dateien (*.csv)"));
    ASSERT_EQ(platform.messages.size(), 1u);
    const QString summary = platform.messages[0].text;
    EXPECT_TRUE(summary.startsWith(QStringLiteral("1 importiert, 1 ersetzt, 0 unverändert, 1 abgelehnt")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Zeile 3:"))) << summary.toStdString();

    const std::vector<TZiehung> stored = readAllDraws(databasePath()).draws;
    ASSERT_EQ(stored.size(), 4u);
    // The replacement kept 14 January's place, so the new day comes fourth, after the three
    // January draws.
    EXPECT_EQ(stored[3], draw(QDate(2017, 1, 21), {10, 20, 30, 40, 50}, 11, 2));
    // Go to date shows the shown day's draw as the file now holds it.
    EXPECT_TRUE(text(QStringLiteral("Label29")).contains(QStringLiteral("  1  2  3  4  5 ")))
        << text(QStringLiteral("Label29")).toStdString();
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_TRUE(platform.allAnswersUsed());
}

TEST_F(DrawEditingTest, ExportWritesEveryDrawToTheChosenFile) {
    writeDatabase(databasePath(), januaryDraws());
    open();
    const QString csv = folder.filePath(QStringLiteral("out.csv"));
    // The save dialog is offered Kronkugel.csv with a csv extension and filter. The file it writes
    // must equal drawCsv of the same draws.
    platform.queueSaveFileName(csv);
    click(QStringLiteral("ExportCsvButton"));
    ASSERT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_EQ(platform.saveDialogs[0].fileName, QStringLiteral("Kronkugel.csv"));
    EXPECT_EQ(platform.saveDialogs[0].defaultExtension, QStringLiteral("csv"));
    EXPECT_EQ(platform.saveDialogs[0].filter, QStringLiteral("CSV-Dateien (*.csv)"));
    EXPECT_EQ(fileBytes(csv), drawCsv(januaryDraws()));
    EXPECT_EQ(window->statusPanel2()->text(), QStringLiteral("3 Ziehungen exportiert"));

    // An empty save name writes nothing and reports no error, while the queued answer is still
    // used up.
    platform.queueSaveFileName(QString()); // cancelled
    click(QStringLiteral("ExportCsvButton"));
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_TRUE(platform.allAnswersUsed());
}

// Another program holds the database's lock for a moment: the window waits for it beside its own
// thread, so its timers run meanwhile (here the one that lets the other program finish), and the
// change goes through instead of ending in "busy" after a frozen wait.
TEST_F(DrawEditingTest, EveryWriterWaitsForTheLockBesideTheWindow) {
    // The import case adds this single 21 January row.
    const QString csv = folder.filePath(QStringLiteral("new.csv"));
    writeBytes(csv, "date,n1,n2,n3,n4,n5,bonus,multiplier\n2017-01-21,10,20,30,40,50,11,2\n");
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void(const std::vector<TZiehung>&)> check;
    };
    // Each case pairs one writing command with what the file must hold once the lock is released:
    // the delete leaves 2 records, and the import and the entry each give 4.
    const std::vector<Case> cases = {
        {"delete",
         [&] {
             showDrawOf(QDate(2017, 1, 11));
             platform.queueYesNo(true);
             click(QStringLiteral("BitBtn6"));
         },
         [](const std::vector<TZiehung>& stored) {
             EXPECT_EQ(stored.size(), 2u);
         }},
        {"import",
         [&] {
             platform.queueOpenFileName(csv);
             click(QStringLiteral("ImportCsvButton"));
         },
         [](const std::vector<TZiehung>& stored) {
             EXPECT_EQ(stored.size(), 4u);
         }},
        {"entry",
         [&] {
             whenEntryDialogOpens([](TForm3& dialog) {
                 dialog.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2017, 1, 18));
                 dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
             });
             click(QStringLiteral("BitBtn8"));
         },
         [](const std::vector<TZiehung>& stored) {
             ASSERT_EQ(stored.size(), 4u);
             EXPECT_EQ(dateFromDayNumber(stored[3].Datum), QDate(2017, 1, 18));
         }},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDatabase(databasePath(), januaryDraws());
        // Forgets the previous case's questions, messages and errors, so each case's checks see
        // only its own.
        platform.clearRecords();
        // Holding a DatabaseLock on the file keeps the window's write waiting until the timer
        // below resets it after 300 ms.
        auto other = std::make_unique<DatabaseLock>(databasePath());
        // Only a window thread that runs its timers while it waits lets the other writer go.
        QTimer::singleShot(300, window.get(), [&other] { other.reset(); });
        c.act();
        // Null here shows the timer fired while act was still running, so the write waited instead
        // of failing. The lambda holds other by reference and other lives only for this iteration,
        // so the timer has to fire within act.
        EXPECT_EQ(other, nullptr);
        EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
        c.check(readAllDraws(databasePath()).draws);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(platform.allAnswersUsed());
}

} // namespace
