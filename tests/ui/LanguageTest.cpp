#include "WindowFixture.h"

#include "base/MessageTable.h"
#include "lang/LanguageFiles.h"
#include "lang/TextFile.h"
#include "stats/ChanceComparison.h"
#include "ui/ChanceDialog.h"
#include "ui/DrawEntryDialog.h"
#include "ui/LanguageSwitch.h"
#include "ui/NumberDialog.h"
#include "ui/ScriptDialog.h"
#include "ui/SheetOddsPanel.h"
#include "ui/WheelDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

namespace kk::test {
namespace {

// A comparison with every class, as the option analysis shows it.
ChanceComparison sampleComparison() {
    ChanceComparison c;
    c.comparisons = 7500;
    c.simulations = 2000;
    c.seed = 19971108;
    for (int h = 0; h <= 5; ++h) {
        c.classes.push_back({h, 0, 100 - h, 99.5 - h, 90, 110});
        c.classes.push_back({h, 1, 10 - h, 9.5 - h, 5, 15});
    }
    c.mean = {0.3712, 0.3623, 0.3497, 0.3751};
    c.verdict = ChanceVerdict::Indistinguishable;
    return c;
}

// Every window of the program: the main window and the number dialog made at start, then the
// dialogs made on demand.
class LanguageTest : public WindowTest {
protected:
    QList<QWidget*> everyWindow() {
        TForm1& w = window ? *window : open();
        QList<QWidget*> windows = w.languageWindows();
        // Owned by the window, as the program's own dialogs are.
        if (!entry) {
            entry = new TForm3(&w);
            script = new TVKSForm(platform, folder.path(), [](const QString&) {}, &w);
            chances = new ChanceDialog(sampleComparison(), QStringLiteral("note"), ChanceUnit::Row, platform, &w);
            systems = new WheelDialog(platform, {}, &w);
        }
        windows << entry.data() << script.data() << chances.data() << systems.data();
        return windows;
    }

    QPointer<TForm3> entry;
    QPointer<TVKSForm> script;
    QPointer<ChanceDialog> chances;
    QPointer<WheelDialog> systems;
};

void writeLines(const QString& path, const QStringList& lines) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// After a control is added: KK_WRITE_LANGUAGE_LIST=<folder> kk_ui_tests
// --gtest_filter=LanguageTest.TheFilesNameEveryTranslatableControl writes the list file and the
// German language file from the windows as built.
TEST_F(LanguageTest, TheFilesNameEveryTranslatableControl) {
    const QList<QWidget*> windows = everyWindow();
    const QStringList list = listFileOf(windows);
    if (const QByteArray target = qgetenv("KK_WRITE_LANGUAGE_LIST"); !target.isEmpty()) {
        const QString folderPath = QString::fromLocal8Bit(target) + QLatin1Char('/');
        writeLines(listFilePath(folderPath), list);
        writeLines(languageFilePath(folderPath, QStringLiteral("de")), designLanguageFileOf(windows));
        writeLines(scopeFilePath(folderPath), scopeFileOf(windows));
    }
    // Where each control's shortcut is live, as the windows are built.
    QStringList scopes;
    ASSERT_TRUE(readTextLines(scopeFilePath(QStringLiteral(KK_LANGUAGE_DIR "/")), scopes));
    EXPECT_EQ(scopes, scopeFileOf(windows)) << "land/kronkugel.scopes is not the windows' own";
    // A control with a text but no name cannot be in the list: it would stay German.
    for (QWidget* w : windows) {
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (!captionText(child).isEmpty() && child->window() == w && child->objectName().isEmpty() &&
                tagOf(child) == 0) {
                ADD_FAILURE() << w->objectName().toStdString() << ": a " << child->metaObject()->className()
                              << " without a name shows \"" << captionText(child).toStdString() << "\"";
            }
        }
    }
    const auto problems = checkLanguageFolder(QStringLiteral(KK_LANGUAGE_DIR), kMessageRows,
                                              defaultMessageTable(), list);
    for (const LanguageProblem& problem : problems) {
        ADD_FAILURE() << problem.file.toStdString() << ":" << problem.line << ": " << problem.text.toStdString();
    }
}

// A program folder with language files: every caption and hint of the list, and every message
// row, marked with the language's code ("en: Datenbank"), so each changed text shows where it
// came from and a text left alone keeps its German.
class LanguageSwitchTest : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        QDir(folder.path()).mkpath(QStringLiteral("land"));
        // The program folder holds the shipped files (the sound marks it), so land/ is read there.
        QFile sound(folder.filePath(QStringLiteral("yippee.wav")));
        ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    }

    QString land(const QString& name) const { return folder.filePath(QStringLiteral("land/") + name); }

    /// Writes the list of every window and the files of language `code`; `edit` may change the
    /// language file's lines before they are written.
    void writeLanguage(const QString& code, const std::function<void(QStringList&, QStringList&)>& edit = {}) {
        const QList<QWidget*> windows = everyWindow();
        QStringList list = listFileOf(windows);
        QStringList language;
        for (const QString& line : designLanguageFileOf(windows)) {
            language << (line.isEmpty() ? QString() : code + QStringLiteral(": ") + line);
        }
        if (edit) {
            edit(list, language);
        }
        writeLines(land(QStringLiteral("kronkugel.txt")), list);
        writeLines(land(QStringLiteral("Kron_%1.txt").arg(code)), language);
        QStringList messages;
        for (int row = 0; row < kMessageRows; ++row) {
            messages << code + QStringLiteral(" row %1").arg(row);
        }
        writeLines(land(QStringLiteral("Kron_%1.txt.meld").arg(code)), messages);
    }

    QString caption(const char* name) const {
        QObject* object = window->findChild<QObject*>(QLatin1String(name));
        EXPECT_NE(object, nullptr) << name;
        return object != nullptr ? captionText(object) : QString();
    }
    QString tabText(int index) const { return find<QTabWidget>(QStringLiteral("PageControl1"))->tabText(index); }
};

TEST_F(LanguageSwitchTest, AFirstStartSpeaksEnglishInEveryKindOfControl) {
    writeLanguage(QStringLiteral("en"));
    open();
    const QString serviceText = find<QLineEdit>(QStringLiteral("ServiceAddressEdit"))->text();
    const QString sheetBox = box(0, 0)->text();
    showActive(); // the activation applies the stored language: 2 on a first start

    EXPECT_EQ(window->state().sprache, 2);
    EXPECT_EQ(caption("Aktualisieren1"), QStringLiteral("en: &Ziehungsdaten laden"));        // menu item
    EXPECT_EQ(caption("Label80"), QStringLiteral("en: Allgemeine Berechnungsoptionen"));     // label
    EXPECT_EQ(caption("ImportCsvButton"), QStringLiteral("en: CSV importieren"));            // button
    EXPECT_EQ(find<QWidget>(QStringLiteral("ImportCsvButton"))->toolTip(),
              QStringLiteral("en: Ziehungen aus einer CSV-Datei in die Datenbank übernehmen")); // its hint
    EXPECT_EQ(caption("CheckBox15"), QStringLiteral("en: für den Tipp nur bevorzugte Zahlen verwenden!"));
    EXPECT_EQ(caption("RadioButton1"), QStringLiteral("en: einfach per Zufall bestimmen"));
    EXPECT_EQ(caption("RadioGroup1"), QStringLiteral("en: Kronkugel Option"));
    EXPECT_EQ(tabText(0), QStringLiteral("en: Tipp-Übersicht"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("en: Velmars Kronkugel"));
    // The name the desktop puts after each window's title follows the language too.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("en: Velmars Kronkugel"));
    // The number dialog, made at start, too.
    EXPECT_EQ(window->numberDialog()->windowTitle(), QStringLiteral("en: Welche Zahlen für die Berechnung"));
    EXPECT_EQ(window->numberDialog()->findChild<QAbstractButton*>(QStringLiteral("BitBtn3"))->text(),
              QStringLiteral("en: &Rechnen"));
    // The message table, for the window and the core alike.
    EXPECT_EQ(window->message(43), QStringLiteral("en row 43"));
    EXPECT_EQ(kk::text(kMessageRows - 1), QStringLiteral("en row %1").arg(kMessageRows - 1));
    EXPECT_EQ(kk::text(msg::Stoppen), QStringLiteral("en row 42"));
    // Numbers in the texts are written as the language writes them.
    EXPECT_EQ(textLocale().toString(7500), QStringLiteral("7,500"));
    // Tip generation puts the translated caption back when it ends.
    EXPECT_EQ(window->state().Tippsberechnen, QStringLiteral("en: Tipps berechnen"));

    // Left alone: the language names, the user's texts, tagged controls.
    EXPECT_EQ(caption("Deutsch1"), QStringLiteral("deutsch"));
    EXPECT_EQ(caption("Russisch1"), QStringLiteral("русский"));
    EXPECT_EQ(caption("SpracheLanguage1"), QStringLiteral("Sprache/&Language"));
    EXPECT_TRUE(find<QAction>(QStringLiteral("Englich1"))->isChecked());
    EXPECT_FALSE(find<QAction>(QStringLiteral("Deutsch1"))->isChecked());
    auto* service = find<QLineEdit>(QStringLiteral("ServiceAddressEdit"));
    EXPECT_EQ(service->text(), serviceText);
    EXPECT_TRUE(service->toolTip().startsWith(QStringLiteral("en: ")));
    EXPECT_EQ(box(0, 0)->text(), sheetBox);
    EXPECT_FALSE(caption("Label43").startsWith(QStringLiteral("en")));

    // A dialog made later speaks the language from its first showing.
    TForm3 entryDialog(window.get());
    entryDialog.ensurePolished();
    EXPECT_EQ(entryDialog.windowTitle(), QStringLiteral("en: Zahlen der Ziehung eingeben"));
}

// Dates and day names follow the chosen language, not the system's locale: under the C locale
// German shows "Sa", English "Sat", Russian "сб".
TEST_F(LanguageSwitchTest, DatesFollowTheLanguageNotTheSystemsLocale) {
    const QLocale system;
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([&system] { QLocale::setDefault(system); });
    writeDatabase(databasePath(), januaryDraws());
    writeLanguage(QStringLiteral("en"));
    writeLanguage(QStringLiteral("ru"));
    writeLanguage(QStringLiteral("de"));
    open();
    showActive();
    const auto shownDraw = [this] {
        setTargetDate(QDate(2017, 1, 7));
        click(QStringLiteral("SpeedButton5"));
        return text(QStringLiteral("Label35"));
    };
    EXPECT_TRUE(shownDraw().startsWith(QStringLiteral("Sat 07.01.17"))) << shownDraw().toStdString();
    EXPECT_EQ(window->locale().language(), QLocale::English);
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DateTimePicker1"))->locale().language(), QLocale::English);
    window->Russisch1Click();
    EXPECT_TRUE(shownDraw().startsWith(QLocale(QLocale::Russian).dayName(6, QLocale::ShortFormat)))
        << shownDraw().toStdString();
    window->Deutsch1Click();
    EXPECT_TRUE(shownDraw().startsWith(QStringLiteral("Sa 07.01.17"))) << shownDraw().toStdString();
}

// Qt's own texts (the buttons of question boxes, the file dialogs) follow through Qt's
// translations; Hindi has none and keeps Qt's English.
TEST_F(LanguageSwitchTest, QtsOwnButtonsFollowTheLanguage) {
    writeLanguage(QStringLiteral("ru"));
    writeLanguage(QStringLiteral("in"));
    open();
    window->Russisch1Click();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    window->HindiClick();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(LanguageSwitchTest, AMissingLanguageFileChangesNothingButTheStoredNumber) {
    writeLanguage(QStringLiteral("en"));
    open();
    window->Englich1Click();
    window->Franz1Click(); // no French files
    EXPECT_EQ(caption("Label80"), QStringLiteral("en: Allgemeine Berechnungsoptionen"));
    EXPECT_EQ(window->message(43), QStringLiteral("en row 43"));
    EXPECT_TRUE(find<QAction>(QStringLiteral("Franz1"))->isChecked());
    window->close();
    EXPECT_EQ(settings->value("Sprache").toInt(), 3);

    // With the list file missing too, the next start keeps its design texts.
    QFile::remove(land(QStringLiteral("kronkugel.txt")));
    open();
    window->Englich1Click();
    EXPECT_EQ(caption("Label80"), QStringLiteral("Allgemeine Berechnungsoptionen"));
    EXPECT_EQ(window->state().sprache, 2);
}

TEST_F(LanguageSwitchTest, AShortFileLeavesTheTextsItLacksAndAnEmptyLineEmpties) {
    int label80 = -1;
    writeLanguage(QStringLiteral("en"), [&label80](QStringList& list, QStringList& language) {
        for (qsizetype k = 0; k * 5 + 1 < list.size(); ++k) {
            if (list[k * 5 + 1] == QLatin1String("Label80")) {
                label80 = static_cast<int>(k);
            }
        }
        language = language.mid(0, label80 * 2 + 1); // Label80's caption line, no hint, nothing after
        language[label80 * 2] = QString();
    });
    QStringList shortMessages{QStringLiteral("en row 0")};
    writeLines(land(QStringLiteral("Kron_en.txt.meld")), shortMessages);
    open();
    window->Englich1Click();
    ASSERT_GT(label80, 0);
    EXPECT_EQ(caption("Label80"), QString());                    // present and empty
    EXPECT_EQ(caption("CheckBox15"), QStringLiteral("für den Tipp nur bevorzugte Zahlen verwenden!")); // past the end
    EXPECT_EQ(window->message(0), QStringLiteral("en row 0"));
    EXPECT_EQ(window->message(43), QStringLiteral("Quersumme"));  // the short message file keeps it
}

TEST_F(LanguageSwitchTest, AnEntryOutOfOrderIsFoundOnlyWithinTenPlaces) {
    // Moves the entry of `name` by `places` in the list and in the language file alike.
    const auto move = [](QStringList& list, QStringList& language, const QString& name, int places) {
        for (qsizetype k = 0; k * 5 + 1 < list.size(); ++k) {
            if (list[k * 5 + 1] == name) {
                const QStringList entry = list.mid(k * 5, 5);
                const QStringList texts = language.mid(k * 2, 2);
                list.remove(k * 5, 5);
                language.remove(k * 2, 2);
                for (int i = 0; i < 5; ++i) {
                    list.insert((k + places) * 5 + i, entry[i]);
                }
                language.insert((k + places) * 2, texts[0]);
                language.insert((k + places) * 2 + 1, texts[1]);
                return;
            }
        }
        FAIL() << name.toStdString();
    };
    writeLanguage(QStringLiteral("en"), [&move](QStringList& list, QStringList& language) {
        move(list, language, QStringLiteral("Label80"), 12);
        move(list, language, QStringLiteral("Label81"), 9);
    });
    open();
    window->Englich1Click();
    EXPECT_EQ(caption("Label80"), QStringLiteral("Allgemeine Berechnungsoptionen"));
    EXPECT_EQ(caption("Label81"), QStringLiteral("en: Zahlen für die Tipps über Statistik bevorzugen"));
}

TEST_F(LanguageSwitchTest, AnEditedFileTakesEffectAtTheNextActivation) {
    writeLanguage(QStringLiteral("en"));
    open();
    window->Englich1Click();
    QStringList language;
    ASSERT_TRUE(readTextLines(land(QStringLiteral("Kron_en.txt")), language));
    for (QString& line : language) {
        line.replace(QStringLiteral("en: "), QStringLiteral("English: "));
    }
    writeLines(land(QStringLiteral("Kron_en.txt")), language);
    window->SpracheSetzen(); // what every activation runs
    EXPECT_EQ(caption("Label80"), QStringLiteral("English: Allgemeine Berechnungsoptionen"));
    window->Deutsch1Click(); // no German files here: nothing changes
    EXPECT_EQ(caption("Label80"), QStringLiteral("English: Allgemeine Berechnungsoptionen"));
}

// Files no editor should write: each is read by the same rules, nothing crashes, and only what
// the file has changes.
TEST_F(LanguageSwitchTest, HostileLanguageFilesChangeOnlyWhatTheyHold) {
    writeLanguage(QStringLiteral("en"));
    const QString file = land(QStringLiteral("Kron_en.txt"));
    const QString german = QStringLiteral("Allgemeine Berechnungsoptionen");
    int label80 = -1;
    QStringList list;
    ASSERT_TRUE(readTextLines(land(QStringLiteral("kronkugel.txt")), list));
    for (qsizetype k = 0; k * 5 + 1 < list.size(); ++k) {
        if (list[k * 5 + 1] == QLatin1String("Label80")) {
            label80 = static_cast<int>(k);
        }
    }
    ASSERT_GT(label80, 0);
    QByteArray manyLines;
    for (int i = 0; i < 100000; ++i) {
        manyLines += "line " + QByteArray::number(i) + "\n";
    }
    QByteArray binary;
    for (int i = 0; i < 65536; ++i) {
        binary.append(static_cast<char>((i * 7919) % 251));
    }
    struct Case {
        const char* name;
        std::function<void()> write;
        QString label80;
        QString row43; ///< a language file that cannot be read changes no message either
    };
    const auto bytes = [&file](const QByteArray& content) {
        return [&file, content] {
            QFile::remove(file);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(content);
        };
    };
    const Case cases[] = {
        {"empty file", bytes(QByteArray()), german, QStringLiteral("en row 43")},
        {"100,000 lines", bytes(manyLines), QStringLiteral("line %1").arg(label80 * 2), QStringLiteral("en row 43")},
        {"odd byte after a UTF-16 mark", bytes(QByteArray("\xFF\xFE\x41", 3)), german, QStringLiteral("en row 43")},
        {"a folder", [&file] { QFile::remove(file); QDir().mkpath(file); }, german, QStringLiteral("Quersumme")},
    };
    for (const Case& c : cases) {
        c.write();
        open();
        window->Englich1Click();
        EXPECT_EQ(caption("Label80"), c.label80) << c.name;
        EXPECT_EQ(window->message(43), c.row43) << c.name;
        QDir(file).removeRecursively();
    }
    // Binary bytes are Windows-1252 text: the window shows them and goes on.
    bytes(binary)();
    open();
    window->Englich1Click();
    EXPECT_NE(caption("Label80"), german);
}

// The shipped files reach every control, whatever the user looked at before: every page and
// sub-tab visited (showing a page moves it to the end of its parent's children), the systems and
// number dialogs open, and each switch made from the language before (de, en, ru, cn).
TEST_F(LanguageSwitchTest, TheShippedFilesReachEveryControlAfterEveryPageWasVisited) {
    for (const QString& name : QDir(QStringLiteral(KK_LANGUAGE_DIR)).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KK_LANGUAGE_DIR "/") + name, land(name)));
    }
    QStringList list;
    ASSERT_TRUE(readTextLines(land(QStringLiteral("kronkugel.txt")), list));
    settings->setValue("Sprache", 1);
    open();
    showActive();
    // A line on the ticket: the chances panel shows its figures, its widest texts.
    setRow(0, {QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("37"), QStringLiteral("52"),
               QStringLiteral("69"), QStringLiteral("5")});
    auto* odds = window->findChild<SheetOddsPanel*>();
    ASSERT_NE(odds, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([odds] { return odds->shownOdds().has_value(); }, 30000));
    click(QStringLiteral("SystemButton"));
    // Each language's menu item.
    const std::vector<std::pair<QString, QString>> switches = {
        {QStringLiteral("en"), QStringLiteral("Englich1")},
        {QStringLiteral("ru"), QStringLiteral("Russisch1")},
        {QStringLiteral("cn"), QStringLiteral("N2")},
        {QStringLiteral("de"), QStringLiteral("Deutsch1")}};
    for (const auto& [code, item] : switches) {
        SCOPED_TRACE(code.toStdString());
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
            }
        }
        // Left on a sub-tab of the calculation page.
        find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        window->findChildren<QTabWidget*>().last()->setCurrentIndex(1);
        find<QAction>(item)->trigger();
        if (const char* shots = std::getenv("KK_SCREENSHOTS")) {
            find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
            window->grab().save(QString::fromLocal8Bit(shots) +
                                QStringLiteral("/switched-to-%1.png").arg(code));
        }

        QStringList language;
        ASSERT_TRUE(readTextLines(land(QStringLiteral("Kron_%1.txt").arg(code)), language));
        int checked = 0;
        for (QWidget* w : window->languageWindows()) {
            for (const TranslatableControl& control : translatableControls(w)) {
                for (qsizetype k = 0; k * 5 + 1 < list.size(); ++k) {
                    if (list[k * 5].trimmed() != control.window ||
                        list[k * 5 + 1].trimmed() != control.name) {
                        continue;
                    }
                    if (control.kind != ControlKind::EditBox) {
                        EXPECT_EQ(captionOf(control), language.value(k * 2))
                            << control.window.toStdString() << "/" << control.name.toStdString();
                        ++checked;
                    }
                    break;
                }
            }
        }
        EXPECT_GT(checked, 150) << "the main window and the systems dialog";
        // The window is wide enough for every text of the new language, the program's own ones
        // (the chances panel) included: no line label loses its number.
        find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
        QCoreApplication::processEvents();
        EXPECT_GE(window->minimumWidth(), window->minimumSizeHint().width());
        for (int r = 0; r < kSheetRows; ++r) {
            EXPECT_GE(rowLabel(r)->width(), rowLabel(r)->sizeHint().width())
                << rowLabel(r)->text().toStdString();
        }
    }
}

// A switch while a systems search runs: the button keeps saying how to stop, in the new language,
// and gets the new language's caption back when the search ends.
TEST_F(LanguageSwitchTest, AStopButtonFollowsASwitchWhileItsSearchRuns) {
    writeLanguage(QStringLiteral("en"));
    open();
    click(QStringLiteral("SystemButton"));
    auto* dialog = window->findChild<WheelDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("SystemZahlen"))
        ->setText(QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"));
    dialog->findChild<QSpinBox*>(QStringLiteral("SystemGezogen"))->setValue(4);
    dialog->findChild<QSpinBox*>(QStringLiteral("SystemTreffer"))->setValue(4);
    dialog->findChild<QSpinBox*>(QStringLiteral("SystemZeit"))->setValue(600);
    auto* start = dialog->findChild<QPushButton*>(QStringLiteral("SystemBerechnen"));
    QSignalSpy finished(dialog, &WheelDialog::searchFinished);
    start->click();
    ASSERT_TRUE(dialog->isSearching());
    EXPECT_EQ(start->text(), kk::text(msg::WheelStop));

    window->Englich1Click();
    EXPECT_EQ(start->text(), kk::text(msg::WheelStop));
    EXPECT_TRUE(start->text().startsWith(QStringLiteral("en row"))) << start->text().toStdString();
    start->click();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(start->text(), QStringLiteral("en: &Berechnen"));
}

// The row sum of the shown draw is the program's text: a switch writes it in the new language
// rather than leaving the bare caption the file gives its label.
TEST_F(LanguageSwitchTest, TheShownRowSumStaysThroughASwitch) {
    writeLanguage(QStringLiteral("de"));
    writeLanguage(QStringLiteral("en"));
    writeDatabase(databasePath(), januaryDraws());
    settings->setValue("Sprache", 1);
    open();
    showActive();
    setTargetDate(QDate(2017, 1, 14));
    click(QStringLiteral("SpeedButton5"));
    EXPECT_EQ(text(QStringLiteral("Label13")), QStringLiteral("de row 43: 31"));
    window->Englich1Click();
    EXPECT_EQ(text(QStringLiteral("Label13")), QStringLiteral("en row 43: 31"));
}

} // namespace
} // namespace kk::test
