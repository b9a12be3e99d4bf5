#include "WindowFixture.h"

#include "app/Folders.h"
#include "base/MessageTable.h"

#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>

using namespace kk;
using namespace kk::test;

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
    EXPECT_EQ(s.LaufMax, 100000);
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
    EXPECT_FALSE(find<QWidget>(QStringLiteral("BitBtn4"))->isEnabled());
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
    EXPECT_EQ(w.message(0), QStringLiteral("Soll die Analyse der Datenbank jetzt ab dem "));
    EXPECT_EQ(w.message(5), QStringLiteral("Ein Treffer am  "));
    EXPECT_EQ(w.message(13), QString());
    EXPECT_EQ(w.message(43), QStringLiteral("Quersumme"));
    EXPECT_EQ(w.message(61), QStringLiteral("Stop"));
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

TEST_F(MainWindowTest, HeightChangesScaleFontsFromTheDesignSize) {
    TForm1& w = open();
    showActive();
    auto* drawLine = label(QStringLiteral("Label35"));
    QLineEdit* firstBox = box(0, 0);
    const int designPixels = drawLine->font().pixelSize();
    const qreal designPoints = firstBox->font().pointSizeF();
    const QSize design = w.size();
    ASSERT_EQ(designPixels, 15);
    // Between two resizes the user's event loop runs, which brings the minimum size of the
    // window up to date with the fonts.
    auto resize = [&w](const QSize& size) {
        w.resize(size);
        QApplication::processEvents();
    };

    resize({design.width() + 200, design.height()});
    EXPECT_EQ(drawLine->font().pixelSize(), 15) << "a width change alone scales nothing";

    resize({design.width(), design.height() * 3 / 2});
    EXPECT_EQ(w.state().Groesse, w.height());
    EXPECT_NEAR(drawLine->font().pixelSize(), 15 * w.height() / double(design.height()), 1.0);
    EXPECT_GT(firstBox->font().pointSizeF(), designPoints);

    for (int i = 0; i < 5; ++i) {
        resize({design.width(), design.height() + 37 * (i % 2 ? 1 : -1)});
    }
    resize(design);
    EXPECT_EQ(drawLine->font().pixelSize(), 15);
    EXPECT_DOUBLE_EQ(firstBox->font().pointSizeF(), designPoints);
}

} // namespace
