#include "WindowFixture.h"

#include "app/InstallLayout.h"

#include "app/Folders.h"
#include "base/MessageTable.h"
#include "draws/DrawFile.h"
#include "ui/ElidedLabel.h"
#include "ui/NumberDialog.h"
#include "ui/TipPage.h"
#include "ui/WheelDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QToolTip>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

using namespace kk;
using namespace kk::test;

// Sizes read as sizes in failure messages.
static void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}

namespace {

using MainWindowTest = WindowTest;

QString drawDate(const TForm1& window) {
    return dateFromDayNumber(window.state().Datum1).toString(QStringLiteral("dd.MM.yyyy"));
}

TEST_F(MainWindowTest, StartsWithItsPagesFieldsAndDefaults) {
    TForm1& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmars Kronkugel"));

    auto* pages = find<QTabWidget>(QStringLiteral("PageControl1"));
    const std::vector<std::pair<QString, QString>> expected = {
        {"TabSheet1", "Tipp-Übersicht"}, {"TabSheet2", "Zahlen der letzten Ziehung"},
        {"TabSheet6", "Berechnung"},     {"TabSheet5", "Diagramm"},
        {"TabSheet4", "Datenbank"},      {"TabSheet3", "Internet-Optionen"},
        {"TicketsPage", "Meine Tipps"},
    };
    ASSERT_EQ(pages->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < pages->count(); ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(pages->tabText(i), expected[static_cast<std::size_t>(i)].second);
        EXPECT_EQ(pages->isTabVisible(i), i != 1) << i;
    }
    auto* options = find<QTabWidget>(QStringLiteral("PageControl2"));
    QStringList optionPages;
    for (int i = 0; i < options->count(); ++i) {
        optionPages << options->tabText(i);
    }
    EXPECT_EQ(optionPages,
              QStringList({"Statistisch", "Schein Optimierung", "Mathematisch", "Kronkugel", "Allgemein"}));

    const MainState& s = w.state();
    EXPECT_EQ(s.Home, withTrailingSlash(folder.path()));
    EXPECT_EQ(s.ZahlenFile, QStringLiteral("Kronkugel.dat"));
    EXPECT_EQ(s.SoundName, QStringLiteral("yippee.wav"));
    // The run limit follows UpDown7 (50 thousand) once the settings are read.
    EXPECT_EQ(s.LaufMax, 50000);
    EXPECT_TRUE(s.sortieren);
    EXPECT_FALSE(s.Berechnunglaeuft);
    EXPECT_EQ(s.Groesse, w.height());
    EXPECT_EQ(s.dfb, dayNumberFromDate(platform.today()));
    EXPECT_EQ(s.aktDatum, dayNumberFromDate(QDate(2015, 10, 10)));
    EXPECT_EQ(targetDate(), platform.today());
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ProxyPortEdit"))->text(), QStringLiteral("80"));

    auto* rows = find<QSpinBox>(QStringLiteral("UpDown8"));
    EXPECT_EQ(rows->minimum(), 1);
    EXPECT_EQ(rows->maximum(), 12);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Edit80"))->text(), QStringLiteral("5"));
    EXPECT_EQ(label(QStringLiteral("StatusBar1Panel1"))->width(), 150);
    EXPECT_EQ(window->tipPage()->generateButton()->text(), QStringLiteral("Tipps berechnen"));
    EXPECT_TRUE(platform.messages.empty()) << "nothing may be shown before the window is";
}

TEST_F(MainWindowTest, ChartPickerWithinTheLastWeekFallsBackToItsMinimum) {
    // The design date is 10.10.2015; it is kept only when it lies at least seven days back.
    const std::vector<std::pair<QDate, QDate>> cases = {
        {QDate(2015, 10, 17), QDate(2015, 10, 10)},
        {QDate(2015, 10, 16), QDate(1997, 11, 5)},
        {QDate(2015, 10, 1), QDate(1997, 11, 5)},
        {QDate(2024, 3, 1), QDate(2015, 10, 10)},
    };
    for (const auto& [today, expected] : cases) {
        platform.setToday(today);
        open();
        EXPECT_EQ(find<QDateEdit>(QStringLiteral("DateTimePicker2"))->date(), expected)
            << today.toString().toStdString();
        EXPECT_EQ(window->state().aktDatum, dayNumberFromDate(expected));
    }
}

TEST_F(MainWindowTest, MessageTableHoldsTheDefaultLinesByRow) {
    TForm1& w = open();
    auto* memo = find<QPlainTextEdit>(QStringLiteral("Memo2"));
    EXPECT_EQ(memo->document()->blockCount(), kMessageRows);
    EXPECT_FALSE(memo->isVisibleTo(&w));
    for (int row = 0; row < kMessageRows; ++row) {
        EXPECT_EQ(w.message(row), defaultMessageTable()[row]) << "row " << row;
    }
    // The rows are read from the memo, so a replaced line is what code sees next.
    QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    lines[43] = QStringLiteral("Row sum");
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    writeDatabase(databasePath(), januaryDraws());
    click(QStringLiteral("SpeedButton6"));
    EXPECT_EQ(text(QStringLiteral("Label13")), QStringLiteral("Row sum: 172"));
}

TEST_F(MainWindowTest, MenuHasItsItemsInOrder) {
    TForm1& w = open();
    auto* bar = find<QMenuBar>(QStringLiteral("MainMenu1"));
    struct Item {
        QString name, caption;
        QKeySequence shortcut;
        bool visible;
    };
    const std::vector<Item> expected = {
        {"Aktualisieren1", "&Ziehungsdaten laden", QKeySequence(QStringLiteral("Ctrl+A")), true},
        {"Berechnen1", "&Berechnen", QKeySequence(QStringLiteral("Ctrl+R")), true},
        {"SpracheLanguage1", "Sprache/&Language", {}, true},
        {"Abgeben1", "&Abgeben", QKeySequence(QStringLiteral("Ctrl+G")), false},
        {"Schlieen1", "&Schließen", {}, true},
    };
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QAction* a = actions[static_cast<qsizetype>(i)];
        EXPECT_EQ(a->objectName(), expected[i].name);
        EXPECT_EQ(a->text(), expected[i].caption);
        EXPECT_EQ(a->shortcut(), expected[i].shortcut) << expected[i].name.toStdString();
        EXPECT_EQ(a->isVisible(), expected[i].visible) << expected[i].name.toStdString();
    }
    EXPECT_NE(actions[2]->menu(), nullptr);

    showActive();
    ASSERT_TRUE(w.isVisible());
    actions[4]->trigger();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, PreviousAndNextStopAtTheFirstAndLastDraw) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    setRow(0, {"1", "2", "3", "4", "5", "6"});

    struct Step {
        const char* button;
        const char* date;
        int position;
        const char* hits; // the sheet is checked against every draw shown
    };
    const std::vector<Step> steps = {
        {"SpeedButton6", "07.01.2017", 0, "1"}, {"SpeedButton6", "07.01.2017", 0, "1"},
        {"SpeedButton7", "11.01.2017", 1, "1"}, {"SpeedButton7", "14.01.2017", 2, "3"},
        {"SpeedButton7", "14.01.2017", 2, "3"}, {"SpeedButton6", "11.01.2017", 1, "1"},
    };
    for (const Step& step : steps) {
        click(QString::fromLatin1(step.button));
        SCOPED_TRACE(std::string(step.button) + " -> " + step.date);
        EXPECT_EQ(drawDate(w), QString::fromLatin1(step.date));
        EXPECT_EQ(w.state().Position, step.position);
        EXPECT_EQ(targetDate().toString(QStringLiteral("dd.MM.yyyy")), QString::fromLatin1(step.date));
        EXPECT_EQ(text(QStringLiteral("Label35")), text(QStringLiteral("Label29")));
        EXPECT_EQ(hitLabel(0)->text(), QString::fromLatin1(step.hits));
    }
    click(QStringLiteral("SpeedButton6"));
    EXPECT_EQ(text(QStringLiteral("Label35")),
              QStringLiteral("Sa 07.01.17    3  11  37  52  69   KK: 5 KF: 2"));
    EXPECT_EQ(text(QStringLiteral("Label13")), QStringLiteral("Quersumme: 172"));
    EXPECT_EQ(w.state().aktDatum, dayNumberFromDate(QDate(2015, 10, 10)));
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(MainWindowTest, GoToDateShowsTheFirstDrawOnOrAfterThePickedDate) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    const std::vector<std::pair<QDate, QDate>> cases = {
        {QDate(2017, 1, 9), QDate(2017, 1, 11)},  // between two draws: the later one
        {QDate(2017, 1, 14), QDate(2017, 1, 14)}, // a draw day
        {QDate(2016, 12, 1), QDate(2017, 1, 7)},  // before the first draw
        {QDate(2017, 2, 1), QDate(2017, 1, 14)},  // after the last draw: picker comes back
    };
    for (const auto& [picked, shown] : cases) {
        setTargetDate(picked);
        click(QStringLiteral("SpeedButton5"));
        EXPECT_EQ(dateFromDayNumber(w.state().Datum1), shown) << picked.toString().toStdString();
        EXPECT_EQ(targetDate(), shown);
        EXPECT_EQ(text(QStringLiteral("Label35")), text(QStringLiteral("Label29")));
    }
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainWindowTest, MissingDatabaseAsksForTheDrawsAndCreatesAnEmptyOne) {
    open();
    click(QStringLiteral("SpeedButton5"));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("Lesen Sie zuerst die Daten der Ziehungen ein"));
    const QFileInfo created(databasePath());
    EXPECT_TRUE(created.exists());
    EXPECT_EQ(created.size(), 0);
    EXPECT_EQ(text(QStringLiteral("Label35")), QString());

    // From now on the file is merely empty: nothing to report, nothing shown.
    click(QStringLiteral("SpeedButton5"));
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.errors.isEmpty());
}

// The box asks the user to bring the draws; one who copies a database in while it is open must
// find it intact afterwards, whether or not the window is activated meanwhile.
TEST_F(MainWindowTest, ADatabaseCopiedInWhileTheBoxIsOpenIsKeptByteForByte) {
    const QString source = folder.filePath(QStringLiteral("download.dat"));
    writeDatabase(source, januaryDraws());
    QFile sourceFile(source);
    ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = sourceFile.readAll();

    for (const bool activate : {false, true}) {
        SCOPED_TRACE(activate ? "with an activation" : "without an activation");
        QFile::remove(databasePath());
        TForm1& w = open();
        platform.clearRecords();
        platform.whileDialogOpen([&](const QString& kind, const QString& text) {
            if (kind == QLatin1String("message") && text.startsWith(QLatin1String("Lesen Sie zuerst"))) {
                ASSERT_TRUE(QFile::copy(source, databasePath()));
                if (activate) {
                    QEvent activation(QEvent::WindowActivate);
                    QApplication::sendEvent(&w, &activation);
                }
            }
        });
        click(QStringLiteral("SpeedButton5"));
        platform.whileDialogOpen({});

        ASSERT_EQ(platform.messages.size(), 1u);
        QFile copied(databasePath());
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), bytes);
        EXPECT_TRUE(platform.errors.isEmpty());

        click(QStringLiteral("SpeedButton5"));
        EXPECT_EQ(drawDate(w), QStringLiteral("14.01.2017"));
    }
}

// 7.1.17, a record dated NaN, 11.1.17, 14.1.17: the damaged record is stepped over by go to date,
// previous and next. The first action that passes it says what is damaged, naming the file and
// the record, once; no later action repeats it.
TEST_F(MainWindowTest, ADamagedDateHidesNoLaterDrawAndIsToldOnce) {
    std::vector<TZiehung> draws = januaryDraws();
    TZiehung damaged = draw(QDate(2017, 1, 9), {1, 2, 3, 4, 5}, 1);
    damaged.Datum = std::numeric_limits<double>::quiet_NaN();
    draws.insert(draws.begin() + 1, damaged);
    writeDatabase(databasePath(), draws);
    TForm1& w = open();

    struct Step {
        std::function<void()> action;
        const char* shown;
    };
    const std::vector<Step> steps = {
        {[&] {
             setTargetDate(QDate(2017, 1, 8));
             click(QStringLiteral("SpeedButton5"));
         },
         "11.01.2017"},
        {[&] {
             setTargetDate(QDate(2017, 1, 12));
             click(QStringLiteral("SpeedButton5"));
         },
         "14.01.2017"},
        {[&] { click(QStringLiteral("SpeedButton6")); }, "11.01.2017"},
        {[&] { click(QStringLiteral("SpeedButton6")); }, "07.01.2017"},
        {[&] { click(QStringLiteral("SpeedButton7")); }, "11.01.2017"},
        {[&] { click(QStringLiteral("SpeedButton7")); }, "14.01.2017"},
    };
    const QString note =
        QStringLiteral(
            "Die Ziehungsdatenbank \"%1\" enthält 1 beschädigte Datensätze (Nr. 2): ein Datum, das kein "
            "Kalendertag ist, oder Zahlen, die keine Ziehung sind. Sie werden nie angezeigt, geprüft oder "
            "gezählt.")
            .arg(QDir::toNativeSeparators(databasePath()));
    // An activation while the box is open (its go to date passes the record too) adds nothing.
    platform.whileDialogOpen([&w](const QString&, const QString&) {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activation);
    });
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        platform.clearRecords();
        steps[i].action();
        EXPECT_EQ(drawDate(w), QString::fromLatin1(steps[i].shown));
        EXPECT_EQ(platform.messages.size(), i == 0 ? 1u : 0u);
        if (!platform.messages.empty()) {
            EXPECT_EQ(platform.messages[0].text, note);
            platform.whileDialogOpen({});
        }
        EXPECT_TRUE(platform.errors.isEmpty());
    }
}

// Larger actions (the update, the calculation, loading tips, the analysis) run go to date inside
// their own guarded run: an error there ends the whole action, with one box.
TEST_F(MainWindowTest, AnErrorInsideGoToDateEndsTheLargerActionWithOneBox) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    click(QStringLiteral("SpeedButton7"));
    const QString line = text(QStringLiteral("Label35"));
    writeBytes(databasePath(), QByteArray(31, '\x01'));

    // The error box's closing activates the window while the action is being reported.
    platform.whileDialogOpen([&w](const QString&, const QString&) {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activation);
    });
    int stepsDone = 0;
    const bool succeeded = w.guard().run([&] {
        w.stepDraw(-1);
        ++stepsDone;
        w.goToDate();
        ++stepsDone;
    });
    platform.whileDialogOpen({});
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(stepsDone, 0);
    EXPECT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(text(QStringLiteral("Label35")), line);
    EXPECT_FALSE(w.guard().running());

    // Outside a guard the operations throw to their caller.
    EXPECT_THROW(w.goToDate(), DrawFileError);
    EXPECT_EQ(platform.errors.size(), 1);
}

TEST_F(MainWindowTest, BrokenDatabaseReportsAnErrorAndKeepsTheShownDraw) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    click(QStringLiteral("SpeedButton7"));
    const QString line = text(QStringLiteral("Label35"));
    const MainState before = w.state();

    writeBytes(databasePath(), QByteArray(31, '\x01'));
    for (const char* button : {"SpeedButton6", "SpeedButton7", "SpeedButton5"}) {
        click(QString::fromLatin1(button));
    }
    EXPECT_EQ(platform.errors.size(), 3);
    EXPECT_EQ(text(QStringLiteral("Label35")), line);
    EXPECT_EQ(text(QStringLiteral("Label29")), line);
    EXPECT_EQ(w.state().Position, before.Position);
    EXPECT_EQ(w.state().Zahl, before.Zahl);
    EXPECT_EQ(w.state().Datum1, before.Datum1);

    // The window stays usable once the file is whole again.
    writeDatabase(databasePath(), januaryDraws());
    click(QStringLiteral("SpeedButton7"));
    EXPECT_EQ(drawDate(w), QStringLiteral("14.01.2017"));
    EXPECT_EQ(platform.errors.size(), 3);
}

TEST_F(MainWindowTest, ActivationReportsARepeatedFailureOnlyOnce) {
    writeBytes(databasePath(), QByteArray(31, '\x01'));
    TForm1& w = open();
    auto activate = [&w] {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activation);
    };
    activate();
    ASSERT_EQ(platform.errors.size(), 1);
    // The box closing activates the window again: the same failure must not open a new box.
    activate();
    activate();
    EXPECT_EQ(platform.errors.size(), 1);
    EXPECT_EQ(w.statusPanel2()->text(), platform.errors[0]);

    writeDatabase(databasePath(), januaryDraws());
    activate();
    EXPECT_EQ(drawDate(w), QStringLiteral("14.01.2017"));
    writeBytes(databasePath(), QByteArray(31, '\x01'));
    activate();
    EXPECT_EQ(platform.errors.size(), 2) << "a failure after a clean activation is news again";

    // The same holds for the missing-file message when the empty file cannot be created either.
    platform.clearRecords();
    w.state().ZahlenFile = QStringLiteral("no-such-folder/Kronkugel.dat");
    activate();
    activate();
    EXPECT_EQ(platform.errors.size(), 1);
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(MainWindowTest, ActivationShowsTheDrawOfThePickedDate) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    setTargetDate(QDate(2017, 1, 10));
    showActive();
    EXPECT_EQ(drawDate(w), QStringLiteral("11.01.2017"));
    EXPECT_EQ(text(QStringLiteral("Label35")), text(QStringLiteral("Label29")));
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(MainWindowTest, LinksOpenOnlyWebAddresses) {
    TForm1& w = open();
    auto* link = label(QStringLiteral("Label52"));
    EXPECT_EQ(link->text(), settings->productPage());

    const std::vector<std::pair<QString, bool>> captions = {
        {"https://kronkugel.velmar.example/ziehungen", true},
        {"http://velmar.example/", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& [caption, opens] : captions) {
        platform.clearRecords();
        link->setText(caption);
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(platform.urls.size(), opens ? 1 : 0) << caption.toStdString();
        if (opens && !platform.urls.isEmpty()) {
            EXPECT_EQ(platform.urls[0], QUrl(caption));
        }
    }
    EXPECT_TRUE(platform.programs.empty());
    EXPECT_TRUE(platform.documents.isEmpty());

    // Both side panels and their labels open the product page; a click on a label reaches its
    // panel only where the label really lies, so the window is laid out first.
    showActive();
    for (const char* name : {"Panel2", "Panel5", "Label43", "Label44"}) {
        platform.clearRecords();
        QTest::mouseClick(find<QWidget>(QString::fromLatin1(name)), Qt::LeftButton);
        ASSERT_EQ(platform.urls.size(), 1) << name;
        EXPECT_EQ(platform.urls[0], QUrl(settings->productPage()));
    }
    settings->setValue("ProductPage", QStringLiteral("ftp://velmar.example/"));
    platform.clearRecords();
    w.Label43Click();
    EXPECT_TRUE(platform.urls.isEmpty());
}

TEST_F(MainWindowTest, HintsShowAsTooltipAndInTheStatusBar) {
    TForm1& w = open();
    const std::vector<std::pair<QString, QString>> hints = {
        {"SpeedButton6", "vorhergehende Ziehung anzeigen"},
        {"SpeedButton7", "nächste Ziehung anzeigen"},
        {"SpeedButton11", "Löschen aller Tipps"},
        {"SpeedButton5", "Bewertung des Tipps für die Ziehung des gewählten Datums"},
        {"BitBtn4", "Starten Sie hier die Berechnung der Tippreihen."},
        {"Label30", "Ist \"Tipp\" rot, wird diese Reihe nicht neu berechnet!"},
    };
    for (const auto& [name, hint] : hints) {
        QWidget* control = find<QWidget>(name);
        EXPECT_EQ(control->toolTip(), hint);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(control, &enter);
        EXPECT_EQ(w.statusPanel2()->text(), hint) << name.toStdString();
    }
}

// Lets the layout catch up with changed fonts and lay the controls out again.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// A label fits when its widest line (a wrapping label: its widest word) and one line's height
// find room in it.
bool fitsItsText(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& part :
         label->wordWrap() ? label->text().split(QLatin1Char(' ')) : QStringList{label->text()}) {
        widest = std::max(widest, metrics.horizontalAdvance(part));
    }
    const QRect room = label->contentsRect();
    return room.width() >= widest && room.height() >= metrics.height();
}

TEST_F(MainWindowTest, SizeChangesScaleFontsFromTheDesignSize) {
    writeDatabase(databasePath(), januaryDraws());
    TForm1& w = open();
    showActive();
    auto* drawLine = label(QStringLiteral("Label35"));
    auto* sumLine = label(QStringLiteral("Label13"));
    ASSERT_EQ(drawLine->text(), QStringLiteral("Sa 14.01.17    1  2  4  8  16   KK: 26 KF: 10"));
    QLineEdit* firstBox = box(0, 0);
    const int designPixels = drawLine->font().pixelSize();
    const qreal designPoints = firstBox->font().pointSizeF();
    const QSize design = w.size();
    ASSERT_EQ(designPixels, 15);
    EXPECT_DOUBLE_EQ(w.fontScale(), 1.0);
    // Between two resizes the user's event loop runs, which lays the controls out again. The
    // window keeps the size it is given: the fonts grow with the height only as far as the width
    // grows too, so the texts always fit.
    auto resize = [&](const QSize& size) {
        w.resize(size);
        settle();
        EXPECT_EQ(w.size(), size);
        EXPECT_TRUE(fitsItsText(drawLine))
            << "size " << w.width() << " x " << w.height() << ": " << drawLine->width() << " x "
            << drawLine->height() << " for a " << drawLine->font().pixelSize() << " px line";
        EXPECT_TRUE(fitsItsText(sumLine)) << "size " << w.width() << " x " << w.height();
    };

    resize({design.width() + 200, design.height()});
    EXPECT_EQ(drawLine->font().pixelSize(), 15) << "a width change alone scales nothing";
    resize({design.width(), design.height() * 5 / 2});
    EXPECT_EQ(drawLine->font().pixelSize(), 15) << "nor does a height change alone";

    resize(design * 1.5);
    EXPECT_EQ(w.state().Groesse, w.height());
    EXPECT_DOUBLE_EQ(w.fontScale(), w.height() / double(design.height()));
    EXPECT_NEAR(drawLine->font().pixelSize(), 15 * 1.5, 1.0);
    EXPECT_GT(firstBox->font().pointSizeF(), designPoints);

    resize({design.width() * 2, design.height() * 5 / 2});
    EXPECT_DOUBLE_EQ(w.fontScale(), 2.0) << "the width holds the fonts back";
    EXPECT_EQ(drawLine->font().pixelSize(), 30);

    for (int i = 0; i < 5; ++i) {
        resize(design + QSize(48 * (i % 2), 37 * (i % 2 ? 1 : -1)));
    }
    resize(design);
    EXPECT_EQ(drawLine->font().pixelSize(), 15);
    EXPECT_DOUBLE_EQ(firstBox->font().pointSizeF(), designPoints);
}

// A status text longer than its panel ends in "…" and shows whole in the panel's tool tip; it
// never widens the window, whether code writes it or a hovered control's hint brings it.
TEST_F(MainWindowTest, ALongStatusTextIsCutToItsPanelAndLeavesTheWindowAsItIs) {
    TForm1& w = open();
    showActive();
    settle();
    const QSize size = w.size();
    const int minimumWidth = w.minimumWidth();
    // Marks that would be rich text in a tool tip must show as they are, as in the panel.
    const QString sentence =
        QStringLiteral("Ein <b>Hinweis</b>, der in keine Statusleiste passt und trotzdem ganz lesbar bleibt. ")
            .repeated(6);
    auto* control = find<QWidget>(QStringLiteral("SpeedButton6"));
    control->setToolTip(sentence);

    struct Case {
        QLabel* panel;
        std::function<void()> write;
    };
    const std::vector<Case> cases = {
        {w.statusPanel1(), [&] { w.statusPanel1()->setText(sentence); }},
        {w.statusPanel2(),
         [&] {
             QEvent enter(QEvent::Enter);
             QApplication::sendEvent(control, &enter);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel->objectName().toStdString());
        c.write();
        settle();
        EXPECT_EQ(w.size(), size);
        EXPECT_EQ(w.minimumWidth(), minimumWidth);
        EXPECT_EQ(c.panel->text(), sentence) << "the whole text stays readable";

        auto* elided = dynamic_cast<ElidedLabel*>(c.panel);
        ASSERT_NE(elided, nullptr);
        EXPECT_TRUE(elided->shownText().endsWith(QStringLiteral("…")));
        EXPECT_LE(c.panel->fontMetrics().horizontalAdvance(elided->shownText()),
                  c.panel->contentsRect().width());
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), c.panel->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(c.panel, &help);
        EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(sentence, Qt::WhiteSpaceNormal));
        QToolTip::hideText();
    }
}

// Maximised, the window takes the screen and no more; restored, it has the size and minimum
// width it had before, and that is the size the next start opens with.
TEST_F(MainWindowTest, MaximiseAndRestoreBringBackTheSizeTheWindowHad) {
    open();
    showActive();
    settle();
    const QSize size = window->size();
    const int minimumWidth = window->minimumWidth();
    const QSize screen = window->screen()->availableGeometry().size();

    window->showMaximized();
    settle();
    EXPECT_GT(window->fontScale(), 1.0);
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height());

    window->showNormal();
    settle();
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->minimumWidth(), minimumWidth);
    EXPECT_DOUBLE_EQ(window->fontScale(), 1.0);

    window->close();
    window.reset();
    open();
    showActive();
    settle();
    EXPECT_EQ(window->size(), size);
}

// A size stored on a larger screen (or written by hand) is fitted to the screen the window opens
// on; a side that fits keeps its stored length.
TEST_F(MainWindowTest, AStoredSizeLargerThanTheScreenIsFittedToIt) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct Case {
        const char* name;
        QSize stored;
        QSize shown;
    };
    const std::vector<Case> cases = {
        {"both sides", {5000, 3000}, screen},
        {"too wide", {5000, 560}, {screen.width(), 560}},
        {"too high", {760, 3000}, {760, screen.height()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setValue("width", c.stored.width());
        settings->setValue("height", c.stored.height());
        open();
        showActive();
        settle();
        EXPECT_EQ(window->size(), c.shown);
        window.reset();
    }
}

// Pages and dialogs of later work add controls after start-up: they show their hints and take
// the current font scale without any wiring of their own.
TEST_F(MainWindowTest, ControlsAddedLaterGetHintsAndTheFontScale) {
    TForm1& w = open();
    showActive();
    const QSize design = w.size();
    w.resize(design * 1.5);
    settle();
    const double scale = w.fontScale();
    ASSERT_GT(scale, 1.4);

    auto* page = find<QWidget>(QStringLiteral("TabSheet6"));
    auto* own = new QLabel(QStringLiteral("own font"), page);
    QFont twenty(QStringLiteral("Arial"));
    twenty.setPixelSize(20);
    own->setFont(twenty);
    auto* inherited = new QLabel(QStringLiteral("inherited font"), page);
    inherited->setToolTip(QStringLiteral("a hint of a later page"));
    page->layout()->addWidget(own);
    page->layout()->addWidget(inherited);
    own->ensurePolished();
    inherited->ensurePolished();
    EXPECT_EQ(own->font().pixelSize(), qRound(20 * scale));
    EXPECT_EQ(inherited->font().pointSizeF(), page->font().pointSizeF());

    QDialog dialog(&w);
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setToolTip(QStringLiteral("a hint of a dialog"));
    for (QWidget* control : std::initializer_list<QWidget*>{inherited, button}) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(control, &enter);
        EXPECT_EQ(w.statusPanel2()->text(), control->toolTip());
    }

    w.resize(design);
    settle();
    EXPECT_EQ(own->font().pixelSize(), 20);
    EXPECT_EQ(inherited->font().pointSizeF(), page->font().pointSizeF());
}

// What the fonts alone would leave at their design size grows and shrinks with them: the small
// row buttons, the side panels, the icons of tool buttons and column heads, and the boxes of
// check boxes and radio buttons.
TEST_F(MainWindowTest, FixedSizesAndIconsScaleWithTheFonts) {
    TForm1& w = open();
    showActive();
    settle();
    const QSize design = w.size();
    const auto indicator = [this](const char* name, QStyle::PixelMetric width, QStyle::PixelMetric height) {
        auto* box = find<QAbstractButton>(QLatin1String(name));
        return QSize(box->style()->pixelMetric(width, nullptr, box), box->style()->pixelMetric(height, nullptr, box));
    };
    // The size a tool button's icon is drawn at: the icon itself may be too small to fill it.
    const auto shownIcon = [this](const char* name) {
        auto* button = find<QToolButton>(QLatin1String(name));
        return button->icon().actualSize(button->iconSize());
    };
    struct Measure {
        const char* name;
        std::function<QSize()> size;
    };
    const std::vector<Measure> measures = {
        {"row button", [this] { return find<QWidget>(QStringLiteral("Tipp1Edit"))->size(); }},
        {"side panel", [this] { return QSize(find<QWidget>(QStringLiteral("Panel2"))->width(), 1); }},
        {"icon of the style", [&] { return shownIcon("SpeedButton6"); }},
        {"icon drawn by the program", [&] { return shownIcon("SpeedButton13"); }},
        {"column icon",
         [this] { return label(QStringLiteral("Image1"))->pixmap().deviceIndependentSize().toSize(); }},
        {"check box",
         [&] { return indicator("ZufallZeigen", QStyle::PM_IndicatorWidth, QStyle::PM_IndicatorHeight); }},
        {"radio button",
         [&] {
             return indicator("RadioButton1", QStyle::PM_ExclusiveIndicatorWidth,
                              QStyle::PM_ExclusiveIndicatorHeight);
         }},
    };
    std::vector<QSize> before;
    for (const Measure& m : measures) {
        before.push_back(m.size());
    }

    w.resize(design * 2);
    settle();
    ASSERT_DOUBLE_EQ(w.fontScale(), 2.0);
    for (std::size_t i = 0; i < measures.size(); ++i) {
        SCOPED_TRACE(measures[i].name);
        const QSize twice = before[i] * 2;
        const QSize now = measures[i].size();
        EXPECT_NEAR(now.width(), twice.width(), 1);
        if (before[i].height() > 1) {
            EXPECT_NEAR(now.height(), twice.height(), 1);
        }
    }

    w.resize(design);
    settle();
    for (std::size_t i = 0; i < measures.size(); ++i) {
        EXPECT_EQ(measures[i].size(), before[i]) << measures[i].name;
    }
}

// A data folder the program cannot write (here: its place lies inside a file, which even root
// cannot write through): one message at start names the folder and the cause, and nothing else
// piles up behind it; the settings that cannot be saved at close are told too.
TEST_F(MainWindowTest, AnUnwritableDataFolderIsToldOnceWithItsCause) {
    // An installed copy: its resources in share/kronkugel beside bin/, its data in the user's
    // data folder.
    const QString programDir = folder.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(programDir));
    const QString resources =
        QDir::cleanPath(programDir + QLatin1Char('/') + QString::fromUtf8(kInstalledResourceFolder));
    ASSERT_TRUE(QDir().mkpath(resources));
    writeBytes(resources + QStringLiteral("/yippee.wav"), "RIFF");
    const QString blocker = folder.filePath(QStringLiteral("blocker"));
    writeBytes(blocker, "a file where the data folders would be");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker));
    const auto restore = qScopeGuard(
        [&dataHome] { dataHome.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", dataHome); });
    settings = std::make_unique<Settings>(blocker + QStringLiteral("/settings.ini"));
    settings->setValue("ServiceAddress", QString());

    window = std::make_unique<TForm1>(platform, *settings, programDir);
    showActive();
    QTest::qWait(50);
    window->activateWindow(); // a box closed: the window is active again
    QTest::qWait(50);
    const QString data = QDir::toNativeSeparators(blocker + QStringLiteral("/") +
                                                  QCoreApplication::applicationName() + QStringLiteral("/"));
    ASSERT_EQ(platform.errors.size(), 1) << platform.errors.join('\n').toStdString();
    EXPECT_EQ(platform.errors[0],
              kk::text(msg::DataFolderNotWritable).arg(data, QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    EXPECT_TRUE(platform.messages.empty()) << platform.messages[0].text.toStdString();

    // Settings that cannot be saved at close are not lost without a word.
    platform.clearRecords();
    window->close();
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].startsWith(
        kk::text(msg::SettingsNotSaved)
            .arg(blocker + QStringLiteral("/settings.ini"), QString::fromLocal8Bit(std::strerror(ENOTDIR)))))
        << platform.errors[0].toStdString();
}

// Every dialog of the window takes its font scale when it is shown, and the design size again
// once the window is back at its design size: the systems dialog and the comparison with chance
// as much as the entry and number dialogs.
TEST_F(MainWindowTest, EveryDialogTakesTheWindowsFontScale) {
    TForm1& w = open();
    showActive();
    const QSize design = w.size();
    click(QStringLiteral("SystemButton"));
    auto* systems = w.findChild<WheelDialog*>();
    ASSERT_NE(systems, nullptr);
    auto* chances = new ChanceDialog(ChanceComparison{}, QString(), ChanceUnit::Row, platform, &w);
    auto* entry = new TForm3(&w);
    const std::vector<QDialog*> dialogs = {systems, chances, entry, w.numberDialog()};
    std::vector<double> designPoints;
    for (QDialog* dialog : dialogs) {
        dialog->hide();
        designPoints.push_back(dialog->font().pointSizeF());
    }
    w.resize(design * 1.5);
    settle();
    const double scale = w.fontScale();
    ASSERT_GT(scale, 1.4);
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        dialogs[i]->show();
        EXPECT_DOUBLE_EQ(dialogs[i]->font().pointSizeF(), designPoints[i] * scale)
            << dialogs[i]->objectName().toStdString();
        dialogs[i]->hide();
    }
    w.resize(design);
    settle();
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        dialogs[i]->show();
        EXPECT_DOUBLE_EQ(dialogs[i]->font().pointSizeF(), designPoints[i])
            << dialogs[i]->objectName().toStdString();
        dialogs[i]->hide();
    }
}

} // namespace
