// The number dialog: row editing from the sheet's row buttons, the random fill, list files and
// the rebuild of the pool in list mode.
#include "WindowFixture.h"

#include "generate/Random.h"
#include "ui/NumberDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>

namespace kk::test {
namespace {

// Collects every number from 1 to kListNumbers whose box is ticked; a set makes the comparisons
// below independent of the order the numbers were ticked in.
std::set<int> tickedNumbers(const TForm6& dialog) {
    std::set<int> ticked;
    for (int n = 1; n <= kListNumbers; ++n) {
        if (dialog.isNumberChecked(n)) {
            ticked.insert(n);
        }
    }
    return ticked;
}

// Collects the numbers whose box shows TForm6::yellow(), the colour the dialog uses to mark
// numbers, so tests can check that the marks follow the ticks.
std::set<int> yellowNumbers(const TForm6& dialog) {
    std::set<int> yellow;
    for (int n = 1; n <= kListNumbers; ++n) {
        if (dialog.numberColour(n) == TForm6::yellow()) {
            yellow.insert(n);
        }
    }
    return yellow;
}

class NumberDialogTest : public WindowTest {
protected:
    // The database is written before open(), so the window starts with the January draws loaded;
    // every test then works on the window's own number dialog, which is reused across cases.
    void SetUp() override {
        WindowTest::SetUp();
        writeDatabase(databasePath(), januaryDraws());
        open();
        dialog = window->numberDialog();
        ASSERT_NE(dialog, nullptr);
    }

    // Reports a missing button together with its object name, so a renamed button shows up by name
    // in the failure.
    QPushButton* button(const QString& name) const {
        auto* found = dialog->findChild<QPushButton*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    /// What the user does in the dialog once it is open; runs inside the dialog's event loop.
    void whenDialogOpens(std::function<void()> act) {
        // The callback has to be queued before the click that opens the dialog, because that click
        // runs a modal event loop and returns only once the dialog closes. With a zero delay, the
        // callback runs inside that loop. Using the window as context drops the callback if the
        // window is gone.
        QTimer::singleShot(0, window.get(), [this, act = std::move(act)] {
            if (!dialog->isVisible()) {
                ADD_FAILURE() << "the number dialog is not open";
                return;
            }
            act();
            // A dialog the test left open would block it for ever.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the number dialog is still open";
                // Rejecting ends the modal loop, so the click that opened the dialog can return.
                dialog->reject();
            }
        });
    }

    // Sets every box, not only the listed ones, so numbers that were ticked when the dialog opened
    // end up unticked unless they are in the list.
    void tickOnly(const std::vector<int>& numbers) const {
        for (int n = 1; n <= kListNumbers; ++n) {
            dialog->setNumberChecked(n, std::find(numbers.begin(), numbers.end(), n) != numbers.end());
        }
    }

    TForm6* dialog = nullptr;
};

TEST_F(NumberDialogTest, RowButtonEditsItsRowWithTheLowestTickedNumbers) {
    struct Case {
        const char* name;
        int row; // 1..12
        QStringList before;
        std::set<int> shown; ///< ticked and yellow when the dialog opens
        std::vector<int> ticks;
        bool accept;
        // The row afterwards; "R" stands for the random ball of the program's generator.
        QStringList after;
    };
    // In the first case six numbers are ticked: 60, 7, 30, 12, 45, 2. Only the lowest five, 2, 7,
    // 12, 30, 45, reach the row, 60 is dropped, and the existing bonus 9 stays. In the second
    // case, five ticks and an empty bonus box give a drawn ball in the bonus slot.
    const Case cases[] = {
        {"six ticked, bonus kept",
         3,
         {"1", "2", "3", "4", "5", "9", ""},
         {1, 2, 3, 4, 5},
         {60, 7, 30, 12, 45, 2},
         true,
         {"2", "7", "12", "30", "45", "9", ""}},
        {"five ticked, empty bonus gets a ball",
         12,
         {"", "", "", "", "", "", ""},
         {},
         {69, 1, 33, 34, 35},
         true,
         {"1", "33", "34", "35", "69", "R", ""}},
        // The row holds exactly the ticked numbers, and a bonus ball only ever goes into the
        // bonus box: no unticked number stays, no main box gets a ball of 1..26.
        {"three ticked: the other main boxes are emptied, the bonus box gets a ball",
         9,
         {"10", "20", "", "", "44", "", ""},
         {10, 20},
         {40, 5, 22},
         true,
         {"5", "22", "40", "", "", "R", ""}},
        {"three ticked of five, bonus kept",
         7,
         {"10", "20", "30", "31", "44", "8", ""},
         {10, 20, 30, 31, 44},
         {40, 5, 22},
         true,
         {"5", "22", "40", "", "", "8", ""}},
        {"cancel changes nothing",
         1,
         {"10", "20", "30", "31", "44", "3", ""},
         {10, 20, 30, 31, 44},
         {1, 2},
         false,
         {"10", "20", "30", "31", "44", "3", ""}},
    };
    // The boxes as written, before the sheet check sorts them.
    window->state().sortieren = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case numbers rows from 1 to 12 as the dialog title does, while setRow, rowTexts and
        // sheetRowNames count from 0.
        const int row = c.row - 1;
        setRow(row, c.before);
        // Reseeding the program's generator and a separate generator with the same seed lets the
        // test compute the ball the dialog will draw for an empty bonus box.
        programRandom().setSeed(4711);
        RandomGenerator expected(4711);
        const QString ball = QString::number(expected.next(kBonusMax) + 1);

        // Proves the queued callback ran; without this flag the checks inside it could be skipped
        // silently.
        bool seen = false;
        whenDialogOpens([&] {
            seen = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zahlen für Tipp  %1").arg(c.row));
            EXPECT_EQ(tickedNumbers(*dialog), c.shown);
            EXPECT_EQ(yellowNumbers(*dialog), c.shown);
            EXPECT_TRUE(button(QStringLiteral("BitBtn4"))->isVisible());
            EXPECT_FALSE(button(QStringLiteral("BitBtn3"))->isVisible());
            tickOnly(c.ticks);
            button(c.accept ? QStringLiteral("BitBtn1") : QStringLiteral("BitBtn2"))->click();
        });
        // Opens the dialog modally from the row's edit button; this returns only after the
        // callback has clicked OK or Cancel.
        click(sheetRowNames()[static_cast<std::size_t>(row)].editButton);
        EXPECT_TRUE(seen);

        QStringList after = c.after;
        // Only the bonus slot of a case holds "R", so only that slot is swapped for the predicted
        // ball.
        after.replaceInStrings(QStringLiteral("R"), ball);
        EXPECT_EQ(rowTexts(row), after);
        // After closing, the dialog must be back in its calculation state, with the general title,
        // the buttons swapped and no yellow marks, so the next case starts clean. isVisibleTo is
        // used because the hidden dialog reports every child as not visible.
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zahlen für Berechnung wählen"));
        EXPECT_FALSE(button(QStringLiteral("BitBtn4"))->isVisibleTo(dialog));
        EXPECT_TRUE(button(QStringLiteral("BitBtn3"))->isVisibleTo(dialog));
        EXPECT_TRUE(yellowNumbers(*dialog).empty());
    }
}

// The desktop shows the program's name behind a dialog's title and cuts what does not fit
// between the title bar's buttons: the row editor is wide enough for all of it, so the row number
// shows.
TEST_F(NumberDialogTest, TheRowEditorIsWideEnoughForItsTitle) {
    // The display name is saved here and restored at the end, so later tests do not see the long
    // name set for this test.
    const QString ownName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmars Kronkugel"));
    // A bold title-bar font stands in for how the desktop draws the title; the 100 pixels are an
    // allowance for the title bar's buttons.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const int buttons = 100;
    // Row 12 gives a two-digit row number, the longest title.
    for (const int row : {1, 12}) {
        SCOPED_TRACE(row);
        whenDialogOpens([&] {
            const QString shown = dialog->windowTitle() + QStringLiteral(" — ") +
                                  QGuiApplication::applicationDisplayName();
            EXPECT_GE(dialog->width(), title.horizontalAdvance(shown) + buttons);
            EXPECT_GE(dialog->minimumWidth(), title.horizontalAdvance(shown) + buttons);
            dialog->reject();
        });
        window->TippEditClick(row);
    }
    QGuiApplication::setApplicationDisplayName(ownName);
}

TEST_F(NumberDialogTest, AnEditedRowIsCheckedAgainstTheShownDraw) {
    showActive();
    setRow(0, {"", "", "", "", "", "", ""});
    // The shown draw is the last one: 1, 2, 4, 8, 16.
    whenDialogOpens([&] {
        // The ticks are deliberately unsorted; the row below expects them in ascending order.
        tickOnly({16, 8, 3, 2, 1});
        button(QStringLiteral("BitBtn1"))->click();
    });
    click(QStringLiteral("Tipp1Edit"));
    EXPECT_EQ(rowTexts(0).mid(0, 5), (QStringList{"1", "2", "3", "8", "16"}));
    // Against the shown draw 1, 2, 4, 8, 16, the row 1, 2, 3, 8, 16 hits 1, 2, 8 and 16, which
    // makes 4.
    EXPECT_EQ(hitLabel(0)->text().left(1), QStringLiteral("4"));
    // 1 + 2 + 3 + 8 + 16 = 30.
    EXPECT_EQ(sumLabel(0)->text(), QStringLiteral("30"));
}

// The slots are called directly and Timer1Timer is driven by hand, so no real timer ticks are
// needed and the seeded run can be repeated.
TEST_F(NumberDialogTest, RandomFillFixesOneNumberPerClickAndEndsAfterTheLast) {
    dialog->setRowMode(true);
    dialog->Zufall = QStringLiteral("Zufall");
    dialog->Stopp = QStringLiteral("Stop");
    dialog->MaxTipp = 5;
    programRandom().setSeed(99);
    QPushButton* random = button(QStringLiteral("BitBtn4"));

    dialog->BitBtn4Click();
    ASSERT_TRUE(dialog->Timer1()->isActive());
    // Index 0 is left unused, so positions 1 to 5 index the array directly, just as Tippreihe is
    // indexed here.
    std::array<int, 6> fixed{}; // [1..5]: the number each position was fixed at
    for (int click = 1; click <= 5; ++click) {
        SCOPED_TRACE(click);
        // Each tick redraws the positions that are still rolling. Positions below Losgeht were
        // fixed by earlier clicks and must keep their numbers.
        for (int tick = 0; tick < 20; ++tick) {
            dialog->Timer1Timer();
            std::set<int> picked;
            for (int position = 1; position <= 5; ++position) {
                const int number = dialog->Tippreihe[static_cast<std::size_t>(position)];
                EXPECT_TRUE(number >= 1 && number <= 69) << number;
                picked.insert(number);
                if (position < dialog->Losgeht) {
                    EXPECT_EQ(number, fixed[static_cast<std::size_t>(position)]) << "position " << position;
                }
            }
            EXPECT_EQ(picked.size(), 5u) << "a number appears once";
            EXPECT_EQ(tickedNumbers(*dialog), picked);
            EXPECT_EQ(yellowNumbers(*dialog), picked);
        }
        EXPECT_EQ(random->text(), QStringLiteral("%1 Stop").arg(click));
        // The number is recorded before the click that fixes it.
        fixed[static_cast<std::size_t>(click)] = dialog->Tippreihe[static_cast<std::size_t>(click)];
        dialog->BitBtn4Click();
        // The timer keeps running until the fifth click fixes the last position.
        EXPECT_EQ(dialog->Timer1()->isActive(), click < 5);
    }
    EXPECT_EQ(random->text(), QStringLiteral("Zufall"));
    EXPECT_EQ(dialog->Losgeht, 1);
    EXPECT_EQ(tickedNumbers(*dialog), std::set<int>(fixed.begin() + 1, fixed.end()));

    // Closing the dialog stops a running fill.
    dialog->BitBtn4Click();
    // The first click starts a new fill and the second fixes one position, so the fill is still
    // running when the dialog is rejected. Rejecting must stop the timer and reset both the
    // caption and Losgeht.
    dialog->BitBtn4Click();
    ASSERT_TRUE(dialog->Timer1()->isActive());
    dialog->reject();
    EXPECT_FALSE(dialog->Timer1()->isActive());
    EXPECT_EQ(random->text(), QStringLiteral("Zufall"));
    EXPECT_EQ(dialog->Losgeht, 1);
}

// The counts array has 70 entries so numbers 1 to 69 index it directly. Nonzero counts become
// ticked numbers, and the counts become their weights.
TEST_F(NumberDialogTest, ListFilesSaveAndLoadTheBoxesAndWeights) {
    std::array<int, 70> counts{};
    counts[3] = 4;
    counts[12] = 1;
    counts[69] = 2;
    dialog->showListMode(QStringLiteral("Zufall"), QStringLiteral("Stop"), counts);
    dialog->setWeightText(12, QString());
    const QString path = folder.filePath(QStringLiteral("liste.vlw"));

    // Each queued name answers the next save dialog; saveDialogs records what that dialog offered.
    platform.queueSaveFileName(path);
    dialog->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_EQ(platform.saveDialogs[0].fileName, QStringLiteral("20170120.vlw"));
    EXPECT_EQ(platform.saveDialogs[0].defaultExtension, QStringLiteral("vlw"));
    EXPECT_TRUE(platform.saveDialogs[0].filter.contains(QStringLiteral("*.vlw")));
    EXPECT_EQ(dialog->weightText(12), QStringLiteral("1")) << "saving gives an empty weight the weight 1";
    // Taken after saving, so it already holds the weight 1 that saving wrote into the empty box.
    const NumberList saved = dialog->numberList();
    EXPECT_TRUE(QFile::exists(path));

    // Clears the list, so only a successful load can bring the weights back.
    dialog->showListMode(QStringLiteral("Zufall"), QStringLiteral("Stop"), std::array<int, 70>{});
    // One answer is queued for each of the three clicks: a cancel, a file that is not there, and
    // the saved file. Only the last one loads anything.
    platform.queueOpenFileName(QString()); // cancelled
    platform.queueOpenFileName(folder.filePath(QStringLiteral("missing.vlw")));
    platform.queueOpenFileName(path);
    for (int i = 0; i < 3; ++i) {
        dialog->findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"))->click();
    }
    ASSERT_EQ(platform.openDialogs.size(), 3u);
    EXPECT_EQ(platform.openDialogs[0].fileName, QStringLiteral("20170120.vlw"));
    // A cancelled dialog is silent; only the missing file produces an error.
    EXPECT_EQ(platform.errors.size(), 1) << "the missing file is reported";
    // Unticked numbers load with the weight 1.
    NumberList expected = saved;
    for (NumberListEntry& entry : expected) {
        if (!entry.checked) {
            entry.weight = QStringLiteral("1");
        }
    }
    EXPECT_EQ(dialog->numberList(), expected);
    EXPECT_TRUE(dialog->isNumberChecked(3));
    EXPECT_EQ(dialog->weightText(3), QStringLiteral("4"));
}

TEST_F(NumberDialogTest, RechnenRebuildsThePoolOrReportsABadWeightAndStaysOpen) {
    std::array<int, 70> counts{};
    counts[5] = 3;
    counts[12] = 1;
    dialog->showListMode(QStringLiteral("Zufall"), QStringLiteral("Stop"), counts);
    // Number 12 is ticked by its count of 1, so its unreadable weight is checked when the pool is
    // rebuilt.
    dialog->setWeightText(12, QStringLiteral("abc"));
    // The dialog has to be shown so the checks can tell whether Rechnen closed it.
    dialog->show();
    QPushButton* calculate = button(QStringLiteral("BitBtn3"));
    ASSERT_TRUE(calculate->isVisible());
    EXPECT_FALSE(button(QStringLiteral("BitBtn4"))->isVisible());

    calculate->click();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].contains(QStringLiteral("Zahl 12 ")));
    EXPECT_TRUE(platform.errors[0].contains(QStringLiteral("»abc«")));

    dialog->setWeightText(12, QString());
    dialog->setNumberChecked(40, true);
    dialog->setWeightText(40, QStringLiteral("2"));
    calculate->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), TForm6::Retry);
    // An empty weight is read as 0 and written back into the box.
    EXPECT_EQ(dialog->weightText(12), QStringLiteral("0"));
    // The expected pool is stated as built by the dialog's pool rule from the weights 5→3, 12→0
    // and 40→2.
    EXPECT_EQ(dialog->rebuiltPool(), (std::vector<std::uint8_t>{5, 5, 5, 5, 12, 12, 40, 40, 40}));
}

TEST_F(NumberDialogTest, TheHintsOnlyShowTheWeightsAndAThemeOnlyRecoloursTheUnmarked) {
    std::array<int, 70> counts{};
    counts[5] = 3;
    counts[12] = 1;
    dialog->showListMode(QStringLiteral("Zufall"), QStringLiteral("Stop"), counts);
    const NumberList given = dialog->numberList();
    EXPECT_EQ(dialog->numberBox(5)->toolTip(), QStringLiteral("3"));

    // Hints rewritten from elsewhere (a style, a language file) leave the weights alone.
    dialog->numberBox(5)->setToolTip(QStringLiteral("9"));
    dialog->numberBox(12)->setToolTip(QStringLiteral("abc"));
    EXPECT_EQ(dialog->numberList(), given);

    // Unmarked boxes take the palette's ToolTipBase as their background, while a marked box keeps
    // yellow after the palette changes.
    dialog->setNumberMarked(5, true);
    QPalette dark = dialog->palette();
    const QColor hint(0x30, 0x30, 0x30);
    dark.setColor(QPalette::ToolTipBase, hint);
    dialog->setPalette(dark);
    auto shown = [this](int n) {
        const QCheckBox* box = dialog->numberBox(n);
        return box->palette().color(box->backgroundRole());
    };
    EXPECT_EQ(shown(12), hint);
    EXPECT_EQ(shown(5), TForm6::yellow());
    EXPECT_TRUE(dialog->isNumberMarked(5));
    EXPECT_FALSE(dialog->isNumberMarked(12));

    dialog->show();
    button(QStringLiteral("BitBtn3"))->click();
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_EQ(dialog->result(), TForm6::Retry);
    // poolFromWeights returns a variant; std::get takes its vector alternative and would throw if
    // the result held the other one.
    EXPECT_EQ(dialog->rebuiltPool(), std::get<std::vector<std::uint8_t>>(poolFromWeights(given)));
}

TEST_F(NumberDialogTest, InListModeOkStandsBesideRechnenAndEnterAnswersOk) {
    // The list of the pool offers both answers where they can be seen and clicked.
    dialog->showListMode(QStringLiteral("Zufall"), QStringLiteral("Stop"), std::array<int, 70>{});
    dialog->show();
    QPushButton* ok = button(QStringLiteral("BitBtn1"));
    QPushButton* calculate = button(QStringLiteral("BitBtn3"));
    ASSERT_TRUE(ok->isVisible());
    ASSERT_TRUE(calculate->isVisible());
    // childAt at OK's centre must return OK itself, so no other widget covers the button.
    EXPECT_FALSE(ok->geometry().intersects(calculate->geometry()));
    EXPECT_EQ(ok->parentWidget()->childAt(ok->geometry().center()), ok) << "a click reaches OK";

    dialog->numberBox(1)->setFocus();
    // Return in a number box triggers the default button, and the result must be Accepted, not
    // Retry.
    QTest::keyClick(dialog->numberBox(1), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // After being shown again, a direct click on OK also accepts.
    dialog->show();
    ok->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
} // namespace kk::test
