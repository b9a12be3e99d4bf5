#pragma once

#include "app/MainState.h"
#include "draws/DrawNavigation.h"
#include "lang/LanguageFiles.h"
#include "archive/TicketArchive.h"
#include "submit/SecretStore.h"

#include "ui/ActionGuard.h"
#include "ui/BackgroundWork.h"
#include "ui/FontScaler.h"
#include "ui/Reporter.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class TForm6;

namespace kk {
struct CartAnswer;
class CartRequest;
class CalculationPage;
class ChartPage;
enum class ChanceKind;
struct ChanceComparison;
enum class ChanceUnit;
class DrawUpdate;
struct PrizeTable;
struct UpdateSummary;
class Platform;
class Settings;
class TicketsPage;
class TipPage;
struct WheelRow;
} // namespace kk

/// The main window: owner of the shared state, the tab pages and every control on them.
/// Handlers read controls, call the core and write the results back.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    /// `programDir` is the folder of the program file (tests pass a temporary one); today's date
    /// comes from `platform`.
    TForm1(kk::Platform& platform, kk::Settings& settings, const QString& programDir,
           QWidget* parent = nullptr);
    ~TForm1() override;

    kk::MainState& state() { return m_state; }
    const kk::MainState& state() const { return m_state; }
    kk::TipPage* tipPage() const { return m_tipPage; }
    kk::TicketsPage* ticketsPage() const { return m_ticketsPage; }
    /// After an update: the tickets whose draws arrived are checked beside the window's thread; the
    /// result is told in the status bar, and by a desktop notification while the window is
    /// minimised.
    void checkTicketsAfterUpdate();
    kk::ChartPage* chartPage() const { return m_chartPage; }
    kk::CalculationPage* calculationPage() const { return m_calculationPage; }
    /// The number dialog, created once at start-up (RowEditingActions.cpp).
    TForm6* numberDialog() const { return m_numberDialog; }

    /// Row `row` of the message table in force, which the hidden memo `Memo2` shows (an edit of the
    /// memo takes effect at once); empty for a row it does not have.
    QString message(int row) const;
    /// The whole message table, row 0 first, as the core builds its texts from it.
    QStringList messageTable() const;

    QLabel* statusPanel1() const { return m_statusPanel1; }
    QLabel* statusPanel2() const { return m_statusPanel2; }

    bool isRowLocked(int row) const;

    /// Checks every row of the sheet against the shown draw; returns the best row code
    /// (hits x 100 + 1 for a bonus hit).
    int Komplettcheck();
    /// Compares one tip with the shown draw and keeps the result in the state's hit fields.
    void Zettelcheck(const QString& Edit1T, const QString& Edit2T, const QString& Edit3T,
                     const QString& Edit4T, const QString& Edit5T, const QString& Edit6T,
                     const QString& Edit7T);

    /// The error guard every handler of every page runs its work in.
    kk::ActionGuard& guard() { return m_guard; }
    /// Where boxes are shown from; de-duplicates the reports of activations.
    kk::Reporter& reporter() { return m_reporter; }
    /// The font scale of the pages against their design size. Controls added later get it by
    /// themselves when they are first shown; a dialog of its own may read it.
    double fontScale() const { return m_fontScaler->scale(); }

    /// Go to date (the work of SpeedButton5): shows the first draw on or after the date of
    /// DateTimePicker1 and checks the sheet. A missing database is reported, an empty one is
    /// created in its place (never over a file that has appeared meanwhile), and nothing else
    /// happens. Throws kk::DrawFileError; larger actions call it inside their own guarded run.
    kk::NavigationResult goToDate();
    /// One draw back (-1) or forward (+1), then the sheet check. Throws kk::DrawFileError.
    kk::NavigationResult stepDraw(int step);

    /// True while the draw update runs; the commands that rewrite the database wait for its end.
    bool updateRunning() const;
    /// True from the start of a tip calculation until its end steps have run.
    bool calculationRunning() const { return m_state.calculation != kk::CalculationRun::Idle; }

    /// Applies the stored language (`sprache`) through its menu handler; runs on every activation.
    /// Any other number applies none (LanguageActions.cpp).
    void SpracheSetzen();
    /// The language windows in walk order: this window, then the number dialog, then any other
    /// dialog of the program that is open.
    QList<QWidget*> languageWindows() const;
    /// The language file the loader reads (the file name of the hidden open dialog OpenDialog1).
    QString languageFileName() const { return m_languageFileName; }
    void setLanguageFileName(const QString& path) { m_languageFileName = path; }

Q_SIGNALS:
    /// The draw update has ended and its closing steps (go to date, the sheet check) have run.
    void drawUpdateFinished(const kk::UpdateSummary& summary);

public Q_SLOTS:
    /// The draw update: asks the draw service for every draw day after the last stored draw.
    void LottoRurarerClick();
    /// The stop button of the update: hides itself, and the update stops asking.
    void SpeedButton8Click();
    /// The lucky number: a number typed by the user becomes the seed of the random generator.
    void SpeedButton13Click();
    /// "Tipps berechnen" (BitBtn4, menu Ctrl+R): fills the unlocked rows with computed rows; while
    /// a calculation runs, the same button ("Stoppen") stops it (CalculationActions.cpp).
    void Label28Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void Edit1Exit();
    void Label43Click();
    void Label52Click(QLabel* label);
    /// "Gewinne und Preise …": edits the prize table and prices, keeps them in the settings (a
    /// failed write is said) and shows them in the chances panel and an open systems dialog. Any
    /// other page's button for the prize table calls this.
    void editPrizeTable();
    /// Enters a draw by hand, or corrects a stored one, in the entry dialog (BitBtn8).
    void BitBtn8Click();
    /// Deletes every record dated on the shown draw's day, after a question naming them (BitBtn6).
    void BitBtn4Click();
    /// Merges the draws of a chosen CSV file into the database and shows what happened.
    void ImportCsvClick();
    /// Writes every draw of the database to a chosen CSV file.
    void ExportCsvClick();

    // The languages (LanguageActions.cpp): each handler names its language file, checks its item,
    // runs the loader and stores its number.
    void Deutsch1Click();
    void Englich1Click();
    void Spanisch1Click();
    void Portogiesisch1Click();
    void Franz1Click();
    void Italenisch1Click();
    void Russisch1Click();
    void N2Click();
    void HindiClick();
    /// The loader: applies the language file named by languageFileName() and its message file to
    /// every language window and the message table; refreshes Tippsberechnen.
    void DateiLaden1Click();

    // The sheet in files (TipFileActions.cpp).
    /// Saves the rows to a tip file; the name offered is the next draw day's.
    void SpeedButton15Click();
    /// Replaces the sheet by the rows of a tip file, then goes to date (also after a cancel).
    void SpeedButton16Click();
    /// Writes the printable list "Tipp.txt" into the program folder and opens it.
    void BitBtn7Click();
    /// "Drucken…" beside it (and Ctrl+P): the print preview of the same list, with its PDF.
    void printPreviewClick();
    /// Hands the rows to the portal's cart: asks the service for the cart address and opens the
    /// cart in the browser, rows 1 to 6 and, two seconds later, rows 7 to 12 (CartActions.cpp).
    void WarenkorbClick();

    // The script hand-over (ScriptActions.cpp).
    /// "Tipp abgeben" (OnlineTipp, the hidden menu item Abgeben1, Ctrl+G): writes the rows to the
    /// automatic tip file in "Tipps", then runs Scriptstart.
    void OnlineTippClick();
    /// The hand-over proper: the script dialog, the filled script saved beside the tip file and
    /// the automation tool started with it. Throws; it runs inside OnlineTippClick's guard.
    void Scriptstart();
    /// Where the password TEXT2 is kept from now on; until a store is set, the window keeps it in
    /// memory for the running program.
    void setSecretStore(kk::SecretStore& store);

    // The statistics of the chart page (StatisticsActions.cpp). Each counts the draws of the
    // period from DateTimePicker2 to DateTimePicker1 and draws its bars into Series2.
    /// Number frequency; aktDatum and dfb become the period.
    void SpeedButton2Click();
    /// Sum distribution; aktDatum and dfb become the period.
    void SpeedButton9Click();
    /// Pairs, triples and quadruples of consecutive numbers; Zahl is left holding the last
    /// counted draw, and the chart page comes to the front.
    void Button2Click();
    void Button3Click();
    void Button4Click();
    /// Overdue main numbers; the chart page comes to the front.
    void Button5Click();
    /// Bonus-ball frequency; the page stays as it is.
    void SpeedButton3Click();
    /// Overdue bonus balls; an unreadable database counts no draw. The chart page comes to the
    /// front unless the tip calculation runs.
    void Button8Click();
    /// The chart page, then the bonus-ball frequency.
    void SuperseltenClick();
    void SuperAusClick();
    /// The chart page, then the number frequency, sums, pairs, quadruples or triples.
    void SpeedButton26Click();
    void Label88Click();
    void Label89Click();
    void Label90Click();
    void Label91Click();
    /// Distribution of the sheet's main numbers, on the chart page.
    void Button6Click();
    /// Saves the chart as a PNG picture (its context menu).
    void SaveChartPictureClick();
    /// "Drucken…" of the chart's context menu: the print preview of the chart.
    void printChartClick();

    // The back-tests of the database page (AnalysisActions.cpp). While one runs, its button reads
    // "Stoppen" and stops it; a progress bar counts the weeks or draws done.
    /// The option analysis: week by week from DateTimePicker1 on, rows computed with the current
    /// options and checked against the draw a week on; the report goes to "Test.rtf".
    void BitBtn9Click();
    /// The draw analysis: every draw from DateTimePicker1 on compared with the earlier draws and
    /// with the next one; the report goes to "Test.rtf".
    void BitBtn19Click();
    /// True while a back-test runs.
    bool analysisRunning() const { return m_analysisRunning; }

    // The database search (SearchActions.cpp).
    /// "Tipps in DB suchen": asks for a number of hits, then shows each draw of the statistics period
    /// with every row's hits against it and asks whether to go on where a row reaches that number.
    /// Position and DateTimePicker1 stay; the last draw visited stays shown with its hits.
    void SpeedButton4Click();

    // The row editor of the tip sheet (RowEditingActions.cpp).
    /// Tipp1EditClick .. Tipp12EditClick in one: `row` (1..12) is the sheet row of the button.
    void TippEditClick(int row);
    /// Edits the sheet row whose main-number boxes are "Edit<Anfang>" .. "Edit<Ende>" (the box
    /// after them is its bonus box) in the number dialog, in row mode.
    void TippEdit(int Anfang, int Ende);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// FormClose: the settings are written back (SettingsActions.cpp).
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    /// Why nothing can be written in the data folder (Home), as the user is told; empty when the
    /// folder can be written.
    QString dataFolderProblem() const;
    /// Whether `dialog` is one of this window's.
    bool belongsHere(const QDialog* dialog) const;
    /// Gives `dialog` the window's font scale of its design font.
    void scaleDialogFont(QDialog* dialog) const;
    /// Shows in the status bar that no draw service answers; a click on it opens the Internet
    /// options.
    void showServiceNote(const QString& note);
    void showInternetOptions();
    void FormActivate();
    void FormResize();

    // The stored settings (SettingsActions.cpp): read into the controls and fields at creation,
    // written back at close; see the schema in app/Settings.cpp for names, groups and order.
    void loadSettings();
    void storeSettings();

    /// Wires the buttons that enter, delete, import and export draws (database page).
    void connectDrawEditing();
    /// Wires saving, loading and printing the sheet (TipFileActions.cpp).
    void connectTipFiles();
    /// Wires the script hand-over: OnlineTipp, Abgeben1 and Ctrl+G (ScriptActions.cpp).
    void connectScriptHandOver();
    /// Wires the database search (SearchActions.cpp).
    void connectSearch();
    class SearchWindowObserver;
    /// Creates the number dialog and wires the row buttons of the sheet.
    void connectRowEditing();
    /// Runs `slot` when the button named `name` (on any page) is clicked.
    void connectButton(const char* name, void (TForm1::*slot)());
    /// Wires the two back-tests of the database page.
    void connectAnalyses();
    // Prizes (PrizeActions.cpp): the prize table the panel and the systems dialog figure with.
    void connectPrizes();
    void showPrizeTable(const kk::PrizeTable& table);
    // Systems (WheelActions.cpp): "Systeme …" opens the dialog; a system goes into the unlocked rows.
    void connectSystems();
    void SystemButtonClick();
    int freeSheetRows() const;
    /// Writes `rows` into the unlocked rows, after asking when they hold numbers; false when the
    /// user declined or the rows do not fit.
    bool putSystemOnSheet(const std::vector<kk::WheelRow>& rows);
    /// Starts a back-test from `button`: false when another long task runs. The other back-test
    /// and the calculation wait and the progress bar shows; endAnalysis() puts them back.
    bool beginAnalysis(QAbstractButton* button);
    void endAnalysis();
    /// The progress of a back-test: shows `done` of `total`, lets the window work, and says
    /// whether to go on.
    bool analysisProgress(int done, int total, const QString& unit);
    /// After a back-test's report: the comparison with chance, `compare` given the progress (the
    /// fair histories, with the back-test's bar and stop button), then its dialog; a stop is told
    /// in the status bar instead.
    using ChanceRun =
        std::function<std::optional<kk::ChanceComparison>(const std::function<bool(int, int)>&)>;
    void compareAfterReport(QAbstractButton* button, const ChanceRun& compare, const QString& note,
                            kk::ChanceUnit unit);
    /// Writes `lines` as "Test.rtf" into the program folder and opens it.
    void writeReport(const QStringList& lines);
    /// Opens the file at `path` that was just written (`what` names it, e.g. "Die Tippliste"),
    /// and says so in the status bar; when no program takes it, an error says where it is (false).
    bool openWrittenDocument(const QString& path, const QString& what);
    /// Wires the statistics buttons of the chart, database and tip pages and the chart itself.
    void connectStatistics();
    kk::StatsPeriod statisticsPeriod() const;
    /// Draws the number-frequency chart; throws kk::DrawFileError (larger actions call it).
    void drawNumberFrequency();
    /// Pairs (2), triples (3) or quadruples (4).
    void drawGroupStatistic(int size);
    /// Makes `series` the current statistic and draws it.
    void showStatistic(const kk::BarSeries& series, kk::ChanceKind chance);
    void showChartPage();

    /// The service's answer for the cart.
    void cartAnswered(const kk::CartAnswer& answer);
    /// Opens one cart address in the browser and says in the status bar whether that worked.
    void openCart(const QString& address, const QString& note);

    // The tip calculation (CalculationActions.cpp).
    class CalculationWindowObserver;
    void runCalculation();
    /// The pool review in the number dialog: the pool to use, or no value when cancelled.
    std::optional<std::vector<std::uint8_t>> reviewPool(const std::vector<std::uint8_t>& pool);
    /// Every draw of the database, the damaged records noted against the running action.
    std::vector<kk::TZiehung> readDrawFile();

    // Played tickets (TicketActions.cpp): "Als gespielt speichern", the page "Meine Tipps" and the
    // check of the archive after every update.
    /// Where the sheet's rows came from: the calculation, a system, a tip file or the user's hand.
    struct SheetOrigin {
        kk::TicketSource source = kk::TicketSource::Typed;
        QString origin;
    };
    QWidget* buildTicketsPage();
    void connectTickets();
    /// The archive beside the draw database.
    QString ticketArchivePath() const;
    void SaveAsPlayedClick();
    /// Reads the archive and shows its ledger on the page, as the page's filter says.
    void refreshLedger();
    void setTicketDeleted(std::int64_t id, bool deleted);
    void exportLedger();
    /// The print preview of the ledger as the page filters it, or of one ticket.
    void printTickets(std::optional<std::int64_t> ticket);
    /// After the rows went to paper, a cart or a script: a note beside "Als gespielt speichern"
    /// offers to keep them as played, and the status bar too unless it says what the design says
    /// there (the cart's check, the script's start).
    void offerToSaveAsPlayed(bool inStatusBar = true);
    struct TicketCheckOutcome {
        kk::ArrivedCheck check;
        QString failure;
    };
    void ticketsChecked(const TicketCheckOutcome& outcome);

    void buildMenu();
    /// The items of the menu "Sprache/&Language" (LanguageActions.cpp).
    void buildLanguageMenu(QMenu* menu);
    /// The handler of language `number`: the steps every language item runs.
    void chooseLanguage(int number);
    /// After a language is applied: the window's minimum size is the design's, or larger where
    /// the language's captions need more room at the design's font size.
    void fitMinimumSizeToLanguage();
    /// Applies the loaded language to a dialog created after the last load, by itself.
    void translateNewDialog(QWidget* dialog);
    void buildStatusBar();
    QWidget* buildHiddenPage();
    QWidget* buildCalculationPage();
    QWidget* buildChartPage();
    QWidget* buildDatabasePage();
    QWidget* buildInternetPage();

    kk::NavigationContext navigationContext() const;
    /// Shows the state's shown draw in the draw lines, the sum line and DateTimePicker1.
    void displayShownDraw();
    /// The draw line of the database page: the shown draw's, or the last draw an update stored.
    void showDatabaseDrawLine(const QString& line);
    void playHitSound();
    /// Enables the update buttons and shows the stop button while an update runs, and back.
    void showUpdateRunning(bool running);
    /// The note of the guard on damaged records: what is damaged in the database, once per file.
    QString damagedRecordsNote();
    /// Asks what becomes of a database with damaged records (`damage` says what is wrong): put
    /// aside for a new one, or kept (the update may then append behind them).
    void decideAboutDamagedDatabase(const QString& damage);
    void updateEnded(const kk::UpdateSummary& summary);

    kk::Platform& m_platform;
    kk::Settings& m_settings;
    QString m_programDir;
    kk::MainState m_state;
    // The window's size at start-up, which the fonts' design sizes belong to.
    int m_designHeight = 0;
    int m_designWidth = 0;
    /// The minimum size of the design layout in the design language.
    QSize m_designMinimum;
    bool m_activating = false;
    /// The activation still to come from the search's last closed box keeps what the search left
    /// shown instead of going to date (SearchActions.cpp).
    bool m_keepSearchView = false;
    bool m_shown = false;
    /// What went wrong while the window was made (the sample scripts), told once it shows.
    QString m_startNote;
    /// The database whose damaged records the user has been told of (the guard's note).
    QString m_damageToldFor;
    /// The user keeps the database although it holds damaged records: the update may append.
    bool m_damagedAccepted = false;
    std::unique_ptr<kk::DrawUpdate> m_update;
    kk::Reporter m_reporter;
    kk::ActionGuard m_guard;
    std::optional<kk::FontScaler> m_fontScaler;

    QTabWidget* m_pages = nullptr;
    kk::TipPage* m_tipPage = nullptr;
    kk::TicketsPage* m_ticketsPage = nullptr;
    SheetOrigin m_sheetOrigin;
    kk::Cents m_wonSinceStart = 0;
    kk::BackgroundTask m_ticketCheck;
    kk::ChartPage* m_chartPage = nullptr;
    kk::CalculationPage* m_calculationPage = nullptr;
    TForm6* m_numberDialog = nullptr;
    QPlainTextEdit* m_messages = nullptr;
    QLabel* m_drawLine = nullptr;
    bool m_activationDue = false; ///< an activation waits for an action that waits beside the window
    QString m_serviceNote;      ///< the status note that no draw service answers, which a click leads on from
    QString m_databaseDrawLine; ///< what m_drawLine shows; the top bar takes it over when an update ends
    QDateEdit* m_targetDate = nullptr;
    QDateEdit* m_statisticsStart = nullptr;
    QLineEdit* m_proxyHost = nullptr;
    QLineEdit* m_proxyPort = nullptr;
    QLineEdit* m_serviceAddress = nullptr;
    QProgressBar* m_updateProgress = nullptr;
    QProgressBar* m_calculationProgress = nullptr;
    bool m_closeAfterCalculation = false;
    bool m_analysisRunning = false;
    bool m_analysisStop = false;
    QString m_lastTipFile;                   ///< the tip file last chosen to open, proposed again next time
    std::unique_ptr<kk::CartRequest> m_cart; ///< the cart address asked for, while it is on its way
    QString m_automaticTipFile;              ///< the tip file the script hand-over wrote last
    QString m_languageFileName;              ///< the file name of OpenDialog1: the language to load
    kk::TextFileCache m_languageFiles;       ///< the list, language and message files read so far
    /// What the windows show: the language file last applied and the file reads it came from. An
    /// activation that would read nothing new leaves the captions as they are.
    QString m_appliedLanguageFile;
    int m_appliedReads = -1;
    std::unique_ptr<kk::SecretStore> m_ownSecretStore; ///< the password in memory, until a store is set
    kk::SecretStore* m_secretStore = nullptr;
    QLabel* m_statusPanel1 = nullptr;
    QLabel* m_statusPanel2 = nullptr;
};
