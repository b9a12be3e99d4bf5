// The prize table dialog, the expected return of the chances panel and the cost of a system: what
// the user types is taken or refused, the figures follow the table, and the texts fit in every
// language. With KK_PICTURE_DIR set, the panel and the dialog are also saved there as pictures.
#include "WindowFixture.h"

#include "base/MessageTable.h"
#include "lang/LanguageFiles.h"
#include "ui/PrizeTableDialog.h"
#include "ui/SheetOddsPanel.h"
#include "ui/TipPage.h"
#include "ui/WheelDialog.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextDocument>
#include <QTimer>

#include <functional>

namespace kk::test {
namespace {

QLineEdit* field(const QWidget* dialog, const char* name) {
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

void press(const QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

/// Writes `widget` as NAME.png into the folder KK_PICTURE_DIR names, when it names one.
void savePicture(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("KK_PICTURE_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }
}

class PrizeTableDialogTest : public ::testing::Test {
protected:
    void SetUp() override { setTextLocale(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { setTextLocale(m_locale); }

    PrizeTable custom() const {
        PrizeTable table = defaultPrizeTable();
        table.prizes[kJackpotClass] = 123'456'789'00;
        table.rowPrice = 350;
        table.currency = QStringLiteral("CHF");
        return table;
    }

private:
    QLocale m_locale = textLocale();
};

TEST_F(PrizeTableDialogTest, ShowsTheTableAndTakesTheEditedAmounts) {
    PrizeTableDialog dialog(defaultPrizeTable());
    EXPECT_EQ(field(&dialog, "PrizeAmount1")->text(), QStringLiteral("20000000,00"));
    EXPECT_EQ(field(&dialog, "PrizeAmount9")->text(), QStringLiteral("4,00"));
    EXPECT_EQ(field(&dialog, "PrizeRowPrice")->text(), QStringLiteral("2,00"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("PrizeClass1"))->text(),
              QStringLiteral("5 + KK (Jackpot)"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("PrizeClass3"))->text(), QStringLiteral("4 + KK"));
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("PrizeNote"))->text().isEmpty());

    field(&dialog, "PrizeAmount3")->setText(QStringLiteral("600"));
    field(&dialog, "PrizeAmount12")->setText(QStringLiteral(" 0,5 "));
    field(&dialog, "PrizeRowPrice")->setText(QStringLiteral("2.5"));
    field(&dialog, "PrizeMultiplierPrice")->setText(QStringLiteral("0,80"));
    field(&dialog, "PrizeCurrency")->setText(QStringLiteral(" CHF "));
    press(&dialog, "PrizeOk");

    PrizeTable expected = defaultPrizeTable();
    expected.prizes[2] = 60'000;
    expected.prizes[11] = 50;
    expected.rowPrice = 250;
    expected.multiplierPrice = 80;
    expected.currency = QStringLiteral("CHF");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenTable(), expected);
}

// Each refused text keeps the dialog open with the table it was given, and says what is wrong
// with which field.
TEST_F(PrizeTableDialogTest, RefusesWhatIsNoAmountAndKeepsTheTable) {
    struct Case {
        const char* field;
        const char* text;
        const char* said; ///< a part of the line the dialog shows
    };
    const Case cases[] = {
        {"PrizeAmount5", "1.234,50", "„1.234,50“ ist kein Betrag für „3 + KK“"},
        {"PrizeAmount2", "12,345", "„12,345“ ist kein Betrag für „5“"},
        {"PrizeAmount12", "-1", "„-1“ ist kein Betrag für „0“"},
        {"PrizeAmount7", "", "ist kein Betrag für „2 + KK“"},
        {"PrizeAmount1", "10000000000,01", "zu groß für „5 + KK“: höchstens 10.000.000.000,00"},
        {"PrizeRowPrice", "zwei", "„zwei“ ist kein Betrag für „Preis je Tipp und Ziehung“"},
        {"PrizeMultiplierPrice", "1000000,01", "zu groß für „Aufpreis Kronfaktor je Tipp und Ziehung“"},
        {"PrizeRowPrice", "0", "größer als 0"},
        {"PrizeCurrency", "  ", "Währungszeichen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PrizeTableDialog dialog(custom());
        field(&dialog, c.field)->setText(QString::fromUtf8(c.text));
        press(&dialog, "PrizeOk");
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenTable(), custom());
        auto* problem = dialog.findChild<QLabel*>(QStringLiteral("PrizeProblem"));
        EXPECT_FALSE(problem->isHidden());
        EXPECT_TRUE(problem->text().contains(QString::fromUtf8(c.said))) << problem->text().toStdString();
    }
}

TEST_F(PrizeTableDialogTest, StandardPutsTheDefaultsBackForOkToTake) {
    PrizeTableDialog dialog(custom());
    field(&dialog, "PrizeAmount4")->setText(QStringLiteral("viel"));
    press(&dialog, "PrizeOk");
    ASSERT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("PrizeProblem"))->isHidden());

    press(&dialog, "PrizeStandard");
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("PrizeProblem"))->isHidden());
    EXPECT_EQ(field(&dialog, "PrizeCurrency")->text(), QStringLiteral("€"));
    // Standard alone changes nothing yet: Cancel keeps the table the dialog was given.
    EXPECT_EQ(dialog.chosenTable(), custom());
    press(&dialog, "PrizeOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenTable(), defaultPrizeTable());
}

class PrizeWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        writeDatabase(databasePath(), januaryDraws());
    }

    SheetOddsPanel* panel() const { return window->tipPage()->oddsPanel(); }
    /// The return line as shown: without its link's markup, fixed spaces as plain ones.
    QString returnLine() const {
        QTextDocument shown;
        shown.setHtml(text(QStringLiteral("ChancenRueckfluss")));
        return shown.toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
    }

    void waitForOdds() const {
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(!panel()->isCounting() && panel()->shownOdds().has_value(), 20000);
    }

    /// Follows the link of the panel's return line and lets `edit` fill the dialog it opens and press OK.
    void editThroughThePanel(const std::function<void(PrizeTableDialog*)>& edit) {
        bool edited = false;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<PrizeTableDialog*>(QApplication::activeModalWidget());
                dialog && !edited) {
                edited = true;
                edit(dialog);
                press(dialog, "PrizeOk");
            }
        });
        answer.start();
        Q_EMIT label(QStringLiteral("ChancenRueckfluss"))->linkActivated(QStringLiteral("prizes"));
        EXPECT_TRUE(edited);
    }
};

// One row with its bonus ball at the default table: 0.3199 € of fixed prizes per row and draw, 16 %
// of its price, and 20 million in one draw of 292,201,338 from the jackpot.
TEST_F(PrizeWindowTest, ThePanelShowsTheReturnByTheTableAndFollowsIt) {
    open();
    showActive();
    // Before any row is played only the link is there.
    EXPECT_EQ(returnLine(), kk::text(msg::PrizeDialogTitle) + QStringLiteral(" …"));
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    waitForOdds();
    const QString before = returnLine();
    for (const char* part : {"0,32 €", "16,0 %", "20.000.000,00 €", "0,07 €", "Gewinntabelle"}) {
        EXPECT_TRUE(before.contains(QString::fromUtf8(part))) << part << " in " << before.toStdString();
    }

    editThroughThePanel([](PrizeTableDialog* dialog) {
        field(dialog, "PrizeAmount1")->setText(QStringLiteral("100000000"));
        field(dialog, "PrizeRowPrice")->setText(QStringLiteral("4"));
    });
    const QString after = returnLine();
    for (const char* part : {"0,32 €", "8,0 %", "100.000.000,00 €", "0,34 €"}) {
        EXPECT_TRUE(after.contains(QString::fromUtf8(part))) << part << " in " << after.toStdString();
    }
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    // Kept for the next start, and for the command line.
    EXPECT_EQ(Settings(settings->fileName()).prizeTable().rowPrice, 400);

    // A new row counts afresh with the new table.
    setRow(1, {"1", "2", "3", "4", "5"});
    waitForOdds();
    EXPECT_NE(returnLine(), after);
    EXPECT_TRUE(returnLine().contains(QStringLiteral("100.000.000,00 €")));
}

TEST_F(PrizeWindowTest, ATableThatCannotBeSavedIsSaidAndStillUsed) {
    open();
    showActive();
    // The settings file's place is taken by a folder: it cannot be written.
    QFile::remove(settings->fileName());
    ASSERT_TRUE(QDir().mkpath(settings->fileName()));
    editThroughThePanel(
        [](PrizeTableDialog* dialog) { field(dialog, "PrizeRowPrice")->setText(QStringLiteral("3")); });
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].contains(QDir::toNativeSeparators(settings->fileName())))
        << platform.errors[0].toStdString();
    EXPECT_EQ(panel()->prizeTable().rowPrice, 300);
}

TEST_F(PrizeWindowTest, TheSystemsDialogShowsWhatASystemCostsPerDraw) {
    open();
    WheelDialog dialog(platform, {});
    auto* cost = dialog.findChild<QLabel*>(QStringLiteral("SystemKosten"));
    ASSERT_NE(cost, nullptr);
    PrizeTable prices = defaultPrizeTable();
    prices.rowPrice = 250;
    prices.multiplierPrice = 100;
    prices.currency = QStringLiteral("CHF");
    dialog.setPrizeTable(prices);
    EXPECT_TRUE(cost->text().isEmpty()); // no system yet

    dialog.findChild<QLineEdit*>(QStringLiteral("SystemZahlen"))
        ->setText(QStringLiteral("1 2 3 4 5 6 7 8 9 10"));
    dialog.findChild<QSpinBox*>(QStringLiteral("SystemGezogen"))->setValue(3);
    dialog.findChild<QSpinBox*>(QStringLiteral("SystemTreffer"))->setValue(3);
    dialog.findChild<QSpinBox*>(QStringLiteral("SystemZeit"))->setValue(1);
    QSignalSpy found(&dialog, &WheelDialog::searchFinished);
    press(&dialog, "SystemBerechnen");
    ASSERT_TRUE(found.wait(30000));
    const int rows = static_cast<int>(dialog.result().rows.size());
    ASSERT_GT(rows, 0);
    const auto amount = [](Cents cents) {
        return amountText(cents, QStringLiteral("CHF"));
    };
    EXPECT_EQ(cost->text(),
              kk::text(msg::WheelCost)
                  .arg(QString::number(rows), amount(250), amount(250 * rows), amount(350 * rows)));

    // New prices show at once.
    prices.rowPrice = 100;
    dialog.setPrizeTable(prices);
    EXPECT_TRUE(cost->text().contains(amount(100 * rows))) << cost->text().toStdString();
}

// The panel keeps its width with the return line in every language: the line wraps. The dialog
// shows each text whole. KK_PICTURE_DIR=<folder> also saves both as pictures.
TEST_F(PrizeWindowTest, TheTextsFitInEveryLanguage) {
    // The shipped language files in the program folder (the sound marks it).
    QDir(folder.path()).mkpath(QStringLiteral("land"));
    for (const QString& name : QDir(QStringLiteral(KK_LANGUAGE_DIR)).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KK_LANGUAGE_DIR "/") + name,
                                folder.filePath(QStringLiteral("land/") + name)));
    }
    QFile sound(folder.filePath(QStringLiteral("yippee.wav")));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    open();
    showActive();
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    setRow(1, {"1", "2", "3", "4", "5"});
    waitForOdds();

    const std::vector<std::pair<const char*, void (TForm1::*)()>> languages = {
        {"de", &TForm1::Deutsch1Click},
        {"en", &TForm1::Englich1Click},
        {"ru", &TForm1::Russisch1Click},
        {"in", &TForm1::HindiClick},
        {"fr", &TForm1::Franz1Click}};
    for (const auto& [code, choose] : languages) {
        SCOPED_TRACE(code);
        (window.get()->*choose)();
        // The new texts are laid out, and the return line's height follows its new lines.
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
        }
        auto* line = label(QStringLiteral("ChancenRueckfluss"));
        ASSERT_FALSE(line->text().isEmpty());
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "the return line is cut";
        EXPECT_GE(panel()->height(), panel()->minimumSizeHint().height()) << "the panel is squeezed";
        const int width = panel()->sizeHint().width();
        const QString shown = line->text();
        line->clear();
        EXPECT_LE(width, panel()->sizeHint().width()) << "the return line widens the panel";
        line->setText(shown);
        savePicture(panel(), QStringLiteral("chances-%1").arg(QLatin1String(code)));

        PrizeTableDialog dialog(panel()->prizeTable(), window.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->wordWrap() && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
            }
        }
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        }
        savePicture(&dialog, QStringLiteral("prizes-%1").arg(QLatin1String(code)));
    }
}

} // namespace
} // namespace kk::test
