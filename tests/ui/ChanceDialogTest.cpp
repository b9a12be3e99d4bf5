/*
 * Tests the chance dialog, which takes a ChanceComparison, a note, a unit and the fake platform,
 * and shows a table with one line per class, a chart per class, a basis line and a verdict. Two
 * fixed comparisons feed the tests: a row-unit option analysis and a comparison-unit draw
 * analysis. The tests check the German number format of every cell, the control names and keyboard
 * reach, and saving the picture through file names queued on the platform.
 */
#include "ui/ChanceDialog.h"

#include "FakePlatform.h"

#include <QAbstractButton>
#include <QChartView>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kk::ChanceClass;
using kk::ChanceComparison;
using kk::ChanceDialog;
using kk::ChanceUnit;

// An option analysis of 7,500 rows, its numbers made up so every cell reads differently.
ChanceComparison optionAnalysis() {
    ChanceComparison c;
    c.comparisons = 7500;
    c.simulations = 2000;
    c.seed = 19971108;
    // Each entry reads as hits, bonus flag, observed, expected, low and high, as row 3 shows. {1,
    // 1, 80, 81.73, 64, 100} becomes "1 Treffer + KK", "80", "81,73" and "64–100".
    c.classes = {
        {0, 0, 4912, 4903.09, 4838, 4968}, {0, 1, 190, 196.12, 172, 224},
        {1, 0, 2050, 2043.15, 1978, 2107}, {1, 1, 80, 81.73, 64, 100},
        {2, 0, 271, 267.95, 238, 299},     {2, 1, 12, 10.72, 5, 17},
        {3, 0, 14, 12.96, 6, 20},          {3, 1, 1, 0.52, 0, 2},
        {4, 0, 0, 0.21, 0, 1},             {4, 1, 0, 0.0082, 0, 0},
        {5, 0, 0, 0.00064, 0, 0},          {5, 1, 0, 0.0000257, 0, 0},
    };
    // In order these are the observed mean, the expected mean and the 95 % bounds. In row units
    // the verdict shows them with three decimals, so 0.3497 reads "0,350".
    c.mean = {0.3712, 0.3623, 0.3497, 0.3751};
    c.verdict = kk::ChanceVerdict::Indistinguishable;
    return c;
}

ChanceComparison drawAnalysis() {
    ChanceComparison c;
    c.comparisons = 4200000;
    c.simulations = 200;
    c.seed = 19971108;
    // Six classes without the bonus ball, h = 0 to 5. For h = 3 this gives 997, 996,50 and
    // 950–1.050, with a dot as the thousands separator, and its means are shown with four
    // decimals.
    for (int h = 0; h <= 5; ++h) {
        c.classes.push_back({h, 0, 1000 - h, 999.5 - h, 950, 1050});
    }
    c.mean = {0.3401, 0.3623, 0.3610, 0.3636};
    c.verdict = kk::ChanceVerdict::Worse;
    return c;
}

class ChanceDialogTest : public ::testing::Test {
protected:
    // A missing child fails the current test with its name, and the null result is passed on to
    // the caller.
    template <typename T> T* find(ChanceDialog& dialog, const char* name) {
        T* child = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    kk::test::FakePlatform platform;
    QTemporaryDir folder;
};

TEST_F(ChanceDialogTest, ShowsOneLinePerClassAndTheVerdict) {
    struct Case {
        const char* name;
        ChanceComparison comparison;
        ChanceUnit unit;
        QString note;
        QStringList row3;     // the cells of the table's fourth line
        const char* basis;
        const char* verdict;
    };
    const std::vector<Case> cases = {
        {"option analysis",
         optionAnalysis(),
         ChanceUnit::Row,
         QStringLiteral("1 Woche nicht gezählt: sie fiel auf die letzte Ziehung zurück."),
         {QStringLiteral("1 Treffer + KK"), QStringLiteral("80"), QStringLiteral("81,73"), QStringLiteral("64–100")},
         "7.500 Reihen, verglichen mit 2.000 fairen Verläufen (Startwert 19971108)",
         "Mittlere Treffer je Reihe: beobachtet 0,371 – erwartet 0,362 (95 %: 0,350–0,375) → nicht vom Zufall zu "
         "unterscheiden"},
        {"draw analysis",
         drawAnalysis(),
         ChanceUnit::Comparison,
         QString(),
         {QStringLiteral("3 Treffer"), QStringLiteral("997"), QStringLiteral("996,50"), QStringLiteral("950–1.050")},
         "4.200.000 Vergleiche, verglichen mit 200 fairen Verläufen (Startwert 19971108)",
         "Mittlere Treffer je Vergleich: beobachtet 0,3401 – erwartet 0,3623 (95 %: 0,3610–0,3636) → schlechter als "
         "Zufall"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // The note label is visible only when the note is non-empty.
        ChanceDialog dialog(t.comparison, t.note, t.unit, platform);
        dialog.show();
        EXPECT_EQ(dialog.objectName(), QStringLiteral("TChanceDialog"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vergleich mit dem Zufall"));

        auto* note = find<QLabel>(dialog, "ChanceNote");
        EXPECT_EQ(note->isVisible(), !t.note.isEmpty());
        EXPECT_EQ(note->text(), t.note);
        EXPECT_EQ(find<QLabel>(dialog, "ChanceBasis")->text(), QString::fromUtf8(t.basis));
        auto* verdict = find<QLabel>(dialog, "ChanceVerdict");
        EXPECT_EQ(verdict->text(), QString::fromUtf8(t.verdict));
        EXPECT_TRUE(verdict->font().bold());

        auto* table = find<QTableWidget>(dialog, "ChanceTable");
        // The header of column 3 names the 2.5 % and 97.5 % bounds that the low and high values
        // stand for.
        ASSERT_EQ(table->rowCount(), static_cast<int>(t.comparison.classes.size()));
        ASSERT_EQ(table->columnCount(), 4);
        EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("2,5 %–97,5 %"));
        QStringList row3;
        for (int column = 0; column < 4; ++column) {
            row3 << table->item(3, column)->text();
        }
        EXPECT_EQ(row3, t.row3);
        // One chart per class.
        EXPECT_EQ(dialog.findChildren<QChartView*>().size(), static_cast<qsizetype>(t.comparison.classes.size()));
    }
}

TEST_F(ChanceDialogTest, RareExpectationsKeepTwoSignificantDigits) {
    ChanceDialog dialog(optionAnalysis(), QString(), ChanceUnit::Row, platform);
    auto* table = find<QTableWidget>(dialog, "ChanceTable");
    EXPECT_EQ(table->item(9, 0)->text(), QStringLiteral("4 Treffer + KK"));
    EXPECT_EQ(table->item(9, 2)->text(), QStringLiteral("0,0082"));
    EXPECT_EQ(table->item(11, 2)->text(), QStringLiteral("0,000026"));
    EXPECT_EQ(table->item(11, 3)->text(), QStringLiteral("0–0"));
}

TEST_F(ChanceDialogTest, EveryControlHasANameAndTheKeyboardReachesTheButtons) {
    ChanceDialog dialog(optionAnalysis(), QStringLiteral("Hinweis"), ChanceUnit::Row, platform);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Only labels, buttons, tables and chart views placed directly on the dialog or on
    // ChancePicture must have object names.
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLabel*>(child) ||
            qobject_cast<QTableWidget*>(child) || qobject_cast<QChartView*>(child)) {
            // Header sections and the table's own corner button are Qt's, not ours.
            if (child->parentWidget() == &dialog || child->parentWidget() == dialog.findChild<QWidget*>("ChancePicture")) {
                EXPECT_FALSE(child->objectName().isEmpty()) << child->metaObject()->className();
            }
        }
    }
    auto* save = find<QPushButton>(dialog, "ChanceSave");
    auto* close = find<QPushButton>(dialog, "ChanceClose");
    EXPECT_EQ(save->text(), QStringLiteral("Als Bild &speichern…"));
    EXPECT_TRUE(close->isDefault());
    EXPECT_TRUE(save->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(find<QTableWidget>(dialog, "ChanceTable")->focusPolicy() & Qt::TabFocus);

    // Alt+S saves (here: the user cancels the file dialog; a mnemonic clicks its button a moment
    // later, as the button shows itself pressed first), Escape closes.
    platform.queueSaveFileName(QString());
    // The "&s" in the save caption makes Alt+S the mnemonic. The empty queued name makes the file
    // dialog count as cancelled, and the wait covers the delayed click.
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return platform.saveDialogs.size() == 1; }));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// Three saves in turn: a real path writes a PNG the size of dialog.picture(), an empty name writes
// nothing, and a path in a missing folder gives exactly one error.
TEST_F(ChanceDialogTest, SavesThePictureAsPngAndReportsAFailure) {
    ASSERT_TRUE(folder.isValid());
    ChanceDialog dialog(drawAnalysis(), QString(), ChanceUnit::Comparison, platform);
    dialog.show();
    auto* save = find<QPushButton>(dialog, "ChanceSave");

    const QString path = folder.filePath(QStringLiteral("zufall.png"));
    platform.queueSaveFileName(path);
    save->click();
    ASSERT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_EQ(platform.saveDialogs[0].defaultExtension, QStringLiteral("png"));
    EXPECT_TRUE(platform.saveDialogs[0].filter.contains(QStringLiteral("*.png")));
    QImage picture;
    ASSERT_TRUE(picture.load(path, "PNG"));
    EXPECT_EQ(picture.size(), dialog.picture().size());
    EXPECT_TRUE(platform.errors.isEmpty());

    // Cancelled: nothing written, nothing said.
    platform.queueSaveFileName(QString());
    save->click();
    // The count of one file is the PNG from the first save, which shows the cancelled save wrote
    // nothing.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(platform.errors.isEmpty());

    // A folder that does not exist: one error box naming the file, nothing left behind.
    const QString unwritable = folder.filePath(QStringLiteral("missing/zufall.png"));
    platform.queueSaveFileName(unwritable);
    save->click();
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].contains(unwritable)) << platform.errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
    // Every queued file name must have been taken by a save dialog.
    EXPECT_TRUE(platform.allAnswersUsed());
}

} // namespace
