#include "ui/MainWindow.h"

#include "app/Folders.h"
#include "app/Settings.h"
#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "base/Version.h"
#include "base/WebAddress.h"
#include "check/HitCheck.h"
#include "draws/DrawFile.h"
#include "draws/DrawUpdate.h"
#include "generate/Random.h"
#include "lang/LanguageFiles.h"
#include "platform/Platform.h"
#include "submit/Cart.h"
#include "ui/BackgroundWork.h"
#include "ui/CalculationPage.h"
#include "ui/ChartPage.h"
#include "ui/ClickableWidgets.h"
#include "ui/ElidedLabel.h"
#include "ui/FittedLabel.h"
#include "ui/NumberDialog.h"
#include "ui/TipPage.h"

#include "ui/LanguageSwitch.h"
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// How soon an activation that came while an action waited beside the window looks again.
constexpr int kActivationRetryMs = 50;

QFont boldPixelFont(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The date pickers: day.month.year with a calendar, nothing before the first draw day on record.
QDateEdit* datePicker(const QString& name, QWidget* page) {
    auto* picker = new QDateEdit(page);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setMinimumDate(kk::earliestPickerDate());
    return picker;
}

} // namespace

TForm1::TForm1(kk::Platform& platform, kk::Settings& settings, const QString& programDir, QWidget* parent)
    : QMainWindow(parent), m_platform(platform), m_settings(settings), m_programDir(programDir),
      m_reporter(platform, [this](const QString& text) { m_statusPanel2->setText(text); }),
      m_guard(m_reporter, [this] { return damagedRecordsNote(); }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmars Kronkugel"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const QString productPage = m_settings.productPage();
    const QString host = QUrl(productPage).host();
    m_tipPage = new kk::TipPage(host.isEmpty() ? productPage : host,
                                QStringLiteral("Kronkugel ") + QLatin1String(kk::kProgramVersion), m_pages);
    m_pages->addTab(m_tipPage, QStringLiteral("Tipp-Übersicht"));
    const int hiddenIndex = m_pages->addTab(buildHiddenPage(), QStringLiteral("Zahlen der letzten Ziehung"));
    m_pages->setTabVisible(hiddenIndex, false);
    m_pages->addTab(buildCalculationPage(), QStringLiteral("Berechnung"));
    m_pages->addTab(buildChartPage(), QStringLiteral("Diagramm"));
    m_pages->addTab(buildDatabasePage(), QStringLiteral("Datenbank"));
    m_pages->addTab(buildInternetPage(), QStringLiteral("Internet-Optionen"));
    m_pages->addTab(buildTicketsPage(), kk::text(kk::msg::TicketsPageTitle));
    setCentralWidget(m_pages);

    buildMenu();
    buildStatusBar();
    connectDrawEditing();
    connectStatistics();
    connectTipFiles();
    connectAnalyses();
    connectSystems();
    connectPrizes();
    connectScriptHandOver();
    connectSearch();
    connectTickets();

    connect(m_tipPage->previousButton(), &QAbstractButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(m_tipPage->nextButton(), &QAbstractButton::clicked, this, &TForm1::SpeedButton7Click);
    connect(m_tipPage->updateButton(), &QAbstractButton::clicked, this, &TForm1::LottoRurarerClick);
    connect(m_tipPage->luckyButton(), &QAbstractButton::clicked, this, &TForm1::SpeedButton13Click);
    connect(m_tipPage->generateButton(), &QAbstractButton::clicked, this, &TForm1::Label28Click);
    connect(m_tipPage, &kk::TipPage::boxLeft, this, &TForm1::Edit1Exit);
    connect(m_tipPage, &kk::TipPage::sidePanelClicked, this, &TForm1::Label43Click);

    resize(600, 540);
    // The fonts follow the window's size, so a minimum size taken from the current fonts would
    // grow with every enlargement (maximising, too) and never let the window shrink back. The
    // minimum size is the design's, once; the font scale keeps the pages within the width
    // (FormResize), so the draw line fits at every size.
    // The design's width is the pages' as they prefer to be laid out: the chart's tools in one row
    // (a longer language wraps them); its height the least the pages need.
    m_designMinimum = QSize(sizeHint().width(), minimumSizeHint().height());
    setMinimumSize(m_designMinimum);
    m_fontScaler.emplace(m_pages);
    // Installed once for the whole application, so controls of later pages and dialogs show
    // their hints and take the font scale without any wiring of their own.
    qApp->installEventFilter(this);
    FormCreate();
    // After FormCreate: the list files of the number dialog start in the program folder.
    connectRowEditing();
    // The stored language once before the first showing, so the notes of the start (the draw
    // update's) are in it too; every activation applies it again.
    SpracheSetzen();
}

TForm1::~TForm1() {
    // The members the filter uses go before the window's controls do.
    qApp->removeEventFilter(this);
}

void TForm1::FormCreate() {
    m_state.Groesse = height();
    m_designHeight = height();
    m_designWidth = width();
    const QDate today = m_platform.today();
    m_state.dfb = kk::dayNumberFromDate(today);
    m_state.Home = kk::homeFolder(m_programDir);
    // A new data folder of an installed copy starts with the shipped sample scripts.
    m_startNote = kk::provideSampleScripts(kk::resourceFolder(m_programDir), m_state.Home);
    m_state.SoundName = QStringLiteral("yippee.wav");
    m_state.LaufMax = 100000;
    m_state.sortieren = false;
    m_state.Berechnunglaeuft = false;
    // Sets sortieren once the tip boxes are filled.
    loadSettings();
    if (m_statisticsStart->date() > today.addDays(-7)) {
        m_statisticsStart->setDate(m_statisticsStart->minimumDate());
    }
    m_state.LaufMax = m_calculationPage->options().UpDown7 * 1000;
    if (m_proxyHost->text().isEmpty()) {
        m_proxyPort->setText(QStringLiteral("80"));
    }
    m_state.ZahlenFile = QStringLiteral("Kronkugel.dat");
    kk::programRandom().seedFromClock();
    m_state.aktDatum = kk::dayNumberFromDate(m_statisticsStart->date());
    if (today >= m_targetDate->minimumDate() && today <= m_targetDate->maximumDate()) {
        m_targetDate->setDate(today);
    }
}

void TForm1::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto addItem = [this, bar](const QString& name, const QString& caption, const QKeySequence& shortcut) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        bar->addAction(action);
        return action;
    };
    QAction* update = addItem(QStringLiteral("Aktualisieren1"), QStringLiteral("&Ziehungsdaten laden"),
                              QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(update, &QAction::triggered, this, &TForm1::LottoRurarerClick);
    QAction* calculate = addItem(QStringLiteral("Berechnen1"), QStringLiteral("&Berechnen"),
                                 QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(calculate, &QAction::triggered, this, &TForm1::Label28Click);
    // Ctrl+P previews the tip list from every page. The menu bar keeps the design's items, so the
    // action belongs to the window alone.
    auto* print = new QAction(this);
    print->setObjectName(QStringLiteral("printPreviewAction"));
    print->setShortcut(QKeySequence::Print);
    kk::setProgramCaption(print, kk::msg::PrintPreviewCaption);
    addAction(print);
    connect(print, &QAction::triggered, this, &TForm1::printPreviewClick);
    auto* languages = new QMenu(QString::fromUtf8(kk::kLanguageMenuCaption), bar);
    languages->setObjectName(QStringLiteral("SpracheLanguage1Menu"));
    languages->menuAction()->setObjectName(QStringLiteral("SpracheLanguage1"));
    buildLanguageMenu(languages);
    bar->addMenu(languages);
    QAction* submit =
        addItem(QStringLiteral("Abgeben1"), QStringLiteral("&Abgeben"), QKeySequence(Qt::CTRL | Qt::Key_G));
    // Hidden by design; ScriptActions.cpp wires it and gives Ctrl+G a shortcut of its own.
    submit->setVisible(false);
    QAction* close = addItem(QStringLiteral("Schlieen1"), QStringLiteral("&Schließen"), {});
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void TForm1::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // The panels show service answers, reason phrases and error texts as they came.
    // A text longer than its panel ends in "…" rather than widening the window.
    m_statusPanel1 = new kk::ElidedLabel(bar);
    m_statusPanel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_statusPanel1->setFixedWidth(150);
    m_statusPanel2 = new kk::ElidedLabel(bar);
    m_statusPanel2->setObjectName(QStringLiteral("StatusBar1Panel2"));
    // Draw days done of draw days to ask, while the update runs.
    m_updateProgress = new QProgressBar(bar);
    m_updateProgress->setObjectName(QStringLiteral("UpdateProgress"));
    m_updateProgress->setMaximumWidth(160);
    m_updateProgress->setFormat(QStringLiteral("%v / %m"));
    m_updateProgress->setAlignment(Qt::AlignCenter);
    m_updateProgress->setVisible(false);
    bar->addWidget(m_statusPanel1);
    bar->addWidget(m_statusPanel2, 1);
    bar->addPermanentWidget(m_updateProgress);
    // Runs used of the run limit, while a tip calculation computes rows.
    m_calculationProgress = new QProgressBar(bar);
    m_calculationProgress->setObjectName(QStringLiteral("CalculationProgress"));
    m_calculationProgress->setMaximumWidth(220);
    // Room for "Wochen: 1500 / 1500" or "12. Tipp: 50000 / 50000", however long the status text.
    m_calculationProgress->setMinimumWidth(m_calculationProgress->fontMetrics().horizontalAdvance(
                                               QStringLiteral("12. Tipp: 000000 / 000000")) +
                                           16);
    m_calculationProgress->setAlignment(Qt::AlignCenter);
    m_calculationProgress->setVisible(false);
    bar->addPermanentWidget(m_calculationProgress);
    setStatusBar(bar);
}

QWidget* TForm1::buildHiddenPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    // The message table: code reads its rows by line number, and a language file replaces the
    // lines, so it is kept as plain lines rather than as constants.
    m_messages = new QPlainTextEdit(page);
    m_messages->setObjectName(QStringLiteral("Memo2"));
    // The window starts in its design language; the memo is the table in force, for the core too.
    kk::setCurrentMessageTable(kk::defaultMessageTable());
    kk::setTextLocale(QLocale(QLocale::German, QLocale::Germany));
    m_messages->setPlainText(kk::defaultMessageTable().join(QLatin1Char('\n')));
    m_messages->setVisible(false);
    connect(m_messages->document(), &QTextDocument::contentsChanged, this,
            [this] { kk::setCurrentMessageTable(m_messages->toPlainText().split(QLatin1Char('\n'))); });
    auto* response = new QTextEdit(page);
    response->setObjectName(QStringLiteral("RichEdit1"));
    response->setVisible(false);
    return page;
}

QWidget* TForm1::buildCalculationPage() {
    m_calculationPage = new kk::CalculationPage(m_tipPage->rowCountSpinner());
    kk::CalculationPage* page = m_calculationPage;
    // A running calculation keeps the limit it had one step before the spinner's position.
    connect(page, &kk::CalculationPage::UpDown7Changing, this,
            [this](int position) { m_state.LaufMax = position * 1000; });
    connect(page, &kk::CalculationPage::SpeedButton26Clicked, this, &TForm1::SpeedButton26Click);
    connect(page, &kk::CalculationPage::SpeedButton22Clicked, this, &TForm1::Button5Click);
    connect(page, &kk::CalculationPage::SpeedButton23Clicked, this, &TForm1::Label89Click);
    connect(page, &kk::CalculationPage::SpeedButton24Clicked, this, &TForm1::Label91Click);
    connect(page, &kk::CalculationPage::SpeedButton25Clicked, this, &TForm1::Label90Click);
    connect(page, &kk::CalculationPage::Label88Clicked, this, &TForm1::Label88Click);
    connect(page, &kk::CalculationPage::Label89Clicked, this, &TForm1::Label89Click);
    connect(page, &kk::CalculationPage::Label90Clicked, this, &TForm1::Label90Click);
    connect(page, &kk::CalculationPage::Label91Clicked, this, &TForm1::Label91Click);
    connect(page, &kk::CalculationPage::SuperseltenClicked, this, &TForm1::SuperseltenClick);
    connect(page, &kk::CalculationPage::SuperAusClicked, this, &TForm1::SuperAusClick);
    return page;
}

QWidget* TForm1::buildChartPage() {
    m_chartPage = new kk::ChartPage;
    m_statisticsStart = m_chartPage->startPicker();
    return m_chartPage;
}

QWidget* TForm1::buildDatabasePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));

    m_drawLine = new kk::FittedLabel(page, kk::widestDrawLine());
    m_drawLine->setObjectName(QStringLiteral("Label29"));
    m_drawLine->setTextFormat(Qt::PlainText);
    m_drawLine->setFont(boldPixelFont(15));

    m_targetDate = datePicker(QStringLiteral("DateTimePicker1"), page);

    auto* evaluate = new QToolButton(page);
    evaluate->setObjectName(QStringLiteral("SpeedButton5"));
    evaluate->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    evaluate->setToolTip(QStringLiteral("Bewertung des Tipps für die Ziehung des gewählten Datums"));
    connect(evaluate, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);

    auto* update = new QPushButton(QStringLiteral("&Datenbank aktualisieren"), page);
    update->setObjectName(QStringLiteral("BitBtn1"));
    connect(update, &QPushButton::clicked, this, &TForm1::LottoRurarerClick);

    auto* stop = new QToolButton(page);
    stop->setObjectName(QStringLiteral("SpeedButton8"));
    stop->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    stop->setToolTip(QStringLiteral("Stoppt das Einlesen"));
    stop->setVisible(false);
    connect(stop, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);

    auto* enter = new QPushButton(QStringLiteral("Eingeben"), page);
    enter->setObjectName(QStringLiteral("BitBtn8"));
    enter->setToolTip(QStringLiteral("manuelle eingaben der Ziehungsdaten."));
    auto* remove = new QPushButton(QStringLiteral("Löschen"), page);
    remove->setObjectName(QStringLiteral("BitBtn6"));
    remove->setToolTip(QStringLiteral("Löschen der aktuell angezeigten Ziehung"));
    auto* importCsv = new QPushButton(QStringLiteral("CSV importieren"), page);
    importCsv->setObjectName(QStringLiteral("ImportCsvButton"));
    importCsv->setToolTip(QStringLiteral("Ziehungen aus einer CSV-Datei in die Datenbank übernehmen"));
    auto* exportCsv = new QPushButton(QStringLiteral("CSV exportieren"), page);
    exportCsv->setObjectName(QStringLiteral("ExportCsvButton"));
    exportCsv->setToolTip(QStringLiteral("Alle Ziehungen der Datenbank als CSV-Datei speichern"));

    // The statistics that the chart page shows as well; StatisticsActions.cpp wires them.
    auto* statistics = new QHBoxLayout;
    struct Statistic {
        const char* name;
        const char* caption;
        const char* hint;
    };
    for (const Statistic& statistic : {
             Statistic{"Button2", "Paare suchen", "Erzeugen der Grafik für die Paarbildung der Zahlen"},
             Statistic{"Button3", "Dreier suchen",
                       "Erzeugen der Grafik für die Bildung von Dreiergruppen der Zahlen"},
             Statistic{"Button4", "Vierer suchen",
                       "Erzeugen der Grafik für die Bildung von Viergruppen der Zahlen"},
             Statistic{"Button5", "Ausstehende", "Erzeugt die Grafik für die Ausstehenden Zahlen"},
             Statistic{"Button8", "Sternzahl ausstehende", "Welche Sternzahl ist am länsten überfällig"},
         }) {
        auto* button = new QPushButton(QString::fromUtf8(statistic.caption), page);
        button->setObjectName(QLatin1String(statistic.name));
        button->setToolTip(QString::fromUtf8(statistic.hint));
        statistics->addWidget(button);
    }
    statistics->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_drawLine);
    auto* pick = new QHBoxLayout;
    pick->addWidget(m_targetDate);
    pick->addWidget(evaluate);
    pick->addStretch(1);
    layout->addLayout(pick);
    auto* actions = new QHBoxLayout;
    actions->addWidget(update);
    actions->addWidget(stop);
    actions->addStretch(1);
    layout->addLayout(actions);
    auto* editing = new QHBoxLayout;
    editing->addWidget(enter);
    editing->addWidget(remove);
    editing->addSpacing(12);
    editing->addWidget(importCsv);
    editing->addWidget(exportCsv);
    editing->addStretch(1);
    layout->addLayout(editing);
    layout->addLayout(statistics);

    // The two back-tests (AnalysisActions.cpp): while one runs, its button stops it.
    const QString analysisHint = QStringLiteral("Berechnung und Erfolg beginnend mit dem oben gewählten Datum");
    auto* analyses = new QGridLayout;
    const auto addAnalysis = [&](int row, const char* labelName, const QString& label, const char* buttonName,
                                 const QString& caption) {
        auto* text = new QLabel(label, page);
        text->setObjectName(QLatin1String(labelName));
        auto* button = new QPushButton(caption, page);
        button->setObjectName(QLatin1String(buttonName));
        button->setToolTip(analysisHint);
        analyses->addWidget(text, row * 2, 0);
        analyses->addWidget(button, row * 2 + 1, 0);
    };
    addAnalysis(0, "Label94", QStringLiteral("Anhand der eingestellten Parameter werden Tipps berechnet und ausgewertet"),
                "BitBtn9", QStringLiteral("Historische Analyse der Parameter beginnenden mit oben gewähltem Datum"));
    addAnalysis(1, "Label95", QStringLiteral("War eine Ziehung schon ein 4er oder 5er?"), "BitBtn19",
                QStringLiteral("Historische Analyse beginnend mit dem oben gewähltem Datum"));
    analyses->setColumnStretch(1, 1);
    layout->addSpacing(8);
    layout->addLayout(analyses);
    layout->addStretch(1);
    return page;
}

QWidget* TForm1::buildInternetPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    m_proxyHost = new QLineEdit(page);
    m_proxyHost->setObjectName(QStringLiteral("ProxyHostEdit"));
    m_proxyPort = new QLineEdit(page);
    m_proxyPort->setObjectName(QStringLiteral("ProxyPortEdit"));
    m_proxyPort->setMaximumWidth(80);

    // The caption is the address, so the user sees where a click leads.
    auto* link = new kk::ClickableLabel(m_settings.productPage(), page);
    link->setObjectName(QStringLiteral("Label52"));
    // The address of the settings, not a text of the language.
    kk::setTag(link, kk::kTagProgramText);
    link->setTextFormat(Qt::PlainText);
    link->setCursor(Qt::PointingHandCursor);
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->setForegroundRole(QPalette::Link);
    connect(link, &kk::ClickableLabel::clicked, this, [this, link] { Label52Click(link); });

    m_serviceAddress = new QLineEdit(m_settings.serviceAddress(), page);
    m_serviceAddress->setObjectName(QStringLiteral("ServiceAddressEdit"));
    m_serviceAddress->setToolTip(QStringLiteral(
        "Adresse des Ziehungsdienstes (http oder https); leer schaltet die Aktualisierung ab"));
    connect(m_serviceAddress, &QLineEdit::editingFinished, this,
            [this] { m_settings.setValue("ServiceAddress", m_serviceAddress->text().trimmed()); });

    auto* form = new QFormLayout;
    const auto addRow = [page, form](const char* name, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, page);
        label->setObjectName(QLatin1String(name));
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow("ProxyHostLabel", QStringLiteral("Proxy-Server:"), m_proxyHost);
    addRow("ProxyPortLabel", QStringLiteral("Port:"), m_proxyPort);
    addRow("ServiceAddressLabel", QStringLiteral("Ziehungsdienst:"), m_serviceAddress);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addWidget(link);
    layout->addStretch(1);
    return page;
}

QString TForm1::message(int row) const {
    return kk::text(row);
}

void TForm1::connectButton(const char* name, void (TForm1::*slot)()) {
    auto* button = findChild<QAbstractButton*>(QLatin1String(name));
    Q_ASSERT(button != nullptr);
    connect(button, &QAbstractButton::clicked, this, slot);
}

QStringList TForm1::messageTable() const {
    return kk::currentMessageTable();
}

bool TForm1::isRowLocked(int row) const {
    return m_tipPage->isRowLocked(row);
}

kk::NavigationContext TForm1::navigationContext() const {
    return {m_state.drawFilePath(), kk::textLocale(), message(kk::msg::Quersumme)};
}

void TForm1::showDatabaseDrawLine(const QString& line) {
    m_databaseDrawLine = line;
    m_drawLine->setText(line);
}

void TForm1::displayShownDraw() {
    showDatabaseDrawLine(m_state.drawLine);
    m_tipPage->drawLineLabel()->setText(m_state.drawLine);
    m_tipPage->sumLineLabel()->setText(m_state.sumLine);
    // A date the picker cannot hold leaves it where it was; the rest goes on.
    const QDate date = kk::dateFromDayNumber(m_state.Datum1);
    if (date.isValid() && date >= m_targetDate->minimumDate() && date <= m_targetDate->maximumDate()) {
        m_targetDate->setDate(date);
    }
}

kk::NavigationResult TForm1::stepDraw(int step) {
    const kk::NavigationResult result =
        kk::stepDraw(m_state, step, kk::dayNumberFromDate(m_statisticsStart->date()), navigationContext());
    m_guard.noteDamagedRecords(result.skippedRecords);
    displayShownDraw();
    Komplettcheck();
    return result;
}

kk::NavigationResult TForm1::goToDate() {
    const kk::NavigationResult result =
        kk::goToDate(m_state, kk::dayNumberFromDate(m_targetDate->date()), navigationContext());
    if (result.outcome == kk::NavigationOutcome::FileMissing) {
        // A data folder nobody may write to: that is what the user needs to hear, not that the
        // draws are missing and that no database can be made. It ends the action, as the failed
        // making of the database would.
        if (const QString problem = dataFolderProblem(); !problem.isEmpty()) {
            throw kk::DrawFileError(problem.toStdString());
        }
        m_reporter.message(kk::text(kk::msg::ReadDrawDataFirst));
        kk::createEmptyDrawFile(m_state.drawFilePath());
        return result;
    }
    m_guard.noteDamagedRecords(result.skippedRecords);
    displayShownDraw();
    Komplettcheck();
    return result;
}

void TForm1::SpeedButton5Click() {
    m_guard.run([this] { goToDate(); });
}

void TForm1::SpeedButton6Click() {
    m_guard.run([this] { stepDraw(-1); });
}

void TForm1::SpeedButton7Click() {
    m_guard.run([this] { stepDraw(+1); });
}

int TForm1::Komplettcheck() {
    kk::Sheet sheet = m_tipPage->sheet();
    const kk::SheetCheckResult result = kk::Komplettcheck(sheet, m_state.Zahl, m_state.sortieren);
    m_state.statistik = result.statistik;
    if (!m_state.sortieren) {
        return result.best;
    }
    if (result.last) {
        m_state.hits = *result.last;
    }
    m_tipPage->setSheet(sheet);
    for (int i = 0; i < result.goodRows; ++i) {
        playHitSound();
    }
    return result.best;
}

void TForm1::Zettelcheck(const QString& Edit1T, const QString& Edit2T, const QString& Edit3T,
                         const QString& Edit4T, const QString& Edit5T, const QString& Edit6T,
                         const QString& Edit7T) {
    m_state.hits = kk::Zettelcheck({Edit1T, Edit2T, Edit3T, Edit4T, Edit5T, Edit6T, Edit7T}, m_state.Zahl);
}

void TForm1::playHitSound() {
    m_platform.playSound(kk::resourceFolder(m_programDir) + m_state.SoundName);
}

void TForm1::SpeedButton13Click() {
    m_guard.run([this] {
        const QStringList messages = messageTable();
        const kk::LuckyNumberQuestion question = kk::luckyNumberQuestion(kk::programRandom(), messages);
        const std::optional<QString> answer =
            m_platform.inputBox(kk::text(kk::msg::LuckyNumberTitle),
                                question.title + QStringLiteral("\n") + question.prompt, question.suggestion);
        const kk::LuckyNumberOutcome outcome =
            kk::applyLuckyNumber(kk::programRandom(), question, answer, messages);
        if (outcome.status) {
            m_statusPanel2->setText(*outcome.status);
        }
    });
}

void TForm1::Edit1Exit() {
    if (m_state.sortieren) {
        m_guard.run([this] { Komplettcheck(); });
    }
}

void TForm1::Label43Click() {
    if (const auto url = kk::webAddress(m_settings.productPage())) {
        m_platform.openUrl(*url);
    }
}

void TForm1::Label52Click(QLabel* label) {
    // Captions can come from language files; only a web address may be opened from one.
    if (const auto url = kk::webAddress(label->text())) {
        m_platform.openUrl(*url);
    }
}

QString TForm1::damagedRecordsNote() {
    // Told once per database: what is damaged does not change from one action to the next, and
    // the start-up question may have told it already.
    const QString path = m_state.drawFilePath();
    if (m_damageToldFor == path) {
        return {};
    }
    m_damageToldFor = path;
    try {
        return kk::damagedRecordsText(path, kk::findDamagedRecords(path));
    } catch (const kk::DrawFileError& error) {
        return QString::fromUtf8(error.what());
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // From the event loop: the window is painted first, and a question the start-up asks
        // (a missing database, an unreachable service) is not asked from inside a show.
        QTimer::singleShot(0, this, &TForm1::FormShow);
    }
}

bool TForm1::belongsHere(const QDialog* dialog) const {
    return dialog->parentWidget() != nullptr && dialog->parentWidget()->window() == this;
}

void TForm1::scaleDialogFont(QDialog* dialog) const {
    // The font the dialog was made with is its design font, kept on it at its first showing.
    static constexpr const char* kDesignFont = "kkDesignFont";
    if (!dialog->property(kDesignFont).isValid()) {
        dialog->setProperty(kDesignFont, dialog->font());
    }
    QFont font = dialog->property(kDesignFont).value<QFont>();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * fontScale());
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(qRound(font.pixelSize() * fontScale()));
    }
    dialog->setFont(font);
}

QString TForm1::dataFolderProblem() const {
    const QString cause = kk::folderWriteProblem(m_state.Home);
    return cause.isEmpty()
               ? QString()
               : kk::text(kk::msg::DataFolderNotWritable).arg(QDir::toNativeSeparators(m_state.Home), cause);
}

void TForm1::FormShow() {
    if (!m_startNote.isEmpty()) {
        m_platform.showError(std::exchange(m_startNote, QString()));
    }
    // A data folder nobody may write to is told by the activation's go to date; the update would
    // only fail behind it.
    if (!QFileInfo::exists(m_state.drawFilePath()) && !dataFolderProblem().isEmpty()) {
        return;
    }
    LottoRurarerClick();
    // The update runs on in the background and draws the chart again when it ends. A missing
    // database is left to the go to date of the activation that follows, which reports it once
    // and creates the empty one.
    if (QFileInfo::exists(m_state.drawFilePath())) {
        SpeedButton2Click();
    }
}

bool TForm1::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return handled;
}

void TForm1::FormActivate() {
    // Every box closes into a new activation; one that is already running finishes first.
    if (m_activating) {
        return;
    }
    // An action waits for its work beside the window: the activation follows when it has ended,
    // as it would have had the action not let the window repaint meanwhile.
    if (kk::waitingBeside()) {
        // One look again however many activations came meanwhile.
        if (!std::exchange(m_activationDue, true)) {
            QTimer::singleShot(kActivationRetryMs, this, [this] {
                m_activationDue = false;
                FormActivate();
            });
        }
        return;
    }
    // The search's boxes close into an activation too; going to date then would replace the draw
    // and the hits the search has just shown. That one activation keeps them.
    if (std::exchange(m_keepSearchView, false)) {
        return;
    }
    m_activating = true;
    const kk::Reporter::Activation activation(m_reporter);
    m_guard.run([this] {
        SpracheSetzen();
        goToDate();
        drawNumberFrequency();
    });
    m_activating = false;
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize() {
    if (m_designHeight <= 0 || m_designWidth <= 0) {
        return;
    }
    m_state.Groesse = height();
    // The fonts grow with the height as far as the width grows too: the pages then need no more
    // width than the window has, and the window never widens itself for larger fonts.
    const double scale = std::min(static_cast<double>(height()) / m_designHeight,
                                  static_cast<double>(width()) / m_designWidth);
    if (scale != m_fontScaler->scale()) {
        m_fontScaler->setScale(scale);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Cheap for every other event of the application: one comparison of the type.
    switch (event->type()) {
    case QEvent::Enter:
        if (watched->isWidgetType()) {
            const QString hint = static_cast<QWidget*>(watched)->toolTip();
            if (!hint.isEmpty()) {
                m_statusPanel2->setText(hint);
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // The note that no draw service answers leads to where one is set.
        if (watched == m_statusPanel2 && !m_serviceNote.isEmpty() &&
            m_statusPanel2->text() == m_serviceNote) {
            showInternetOptions();
        }
        break;
    case QEvent::Show:
        // Every dialog of the window takes the window's font scale each time it is shown.
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && belongsHere(dialog)) {
            scaleDialogFont(dialog);
        }
        break;
    case QEvent::Polish:
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // A dialog made after the language was loaded speaks it from its first showing.
            if (widget->isWindow() && qobject_cast<QDialog*>(widget) != nullptr &&
                widget != m_numberDialog) {
                translateNewDialog(widget);
            }
            if (m_fontScaler) {
                m_fontScaler->adopt(widget);
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
