#include "ui/MainWindow.h"

#include "app/DayNumber.h"
#include "app/Folders.h"
#include "app/MessageTable.h"
#include "app/Settings.h"
#include "check/HitCheck.h"
#include "draws/DrawFile.h"
#include "platform/Platform.h"
#include "platform/WebAddress.h"
#include "ui/ClickableWidgets.h"
#include "ui/TipPage.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

#ifndef KK_VERSION
#define KK_VERSION "0"
#endif

namespace {

const char* const kDesignFont = "kkDesignFont";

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

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

TForm1::TForm1(kk::Platform& platform, kk::Settings& settings, const QString& programDir, QWidget* parent)
    : QMainWindow(parent), m_platform(platform), m_settings(settings), m_programDir(programDir) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmars Kronkugel"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const QString productPage = m_settings.productPage();
    const QString host = QUrl(productPage).host();
    m_tipPage = new kk::TipPage(host.isEmpty() ? productPage : host,
                                QStringLiteral("Kronkugel ") + QStringLiteral(KK_VERSION), m_pages);
    m_pages->addTab(m_tipPage, QStringLiteral("Tipp-Übersicht"));
    const int hiddenIndex = m_pages->addTab(buildHiddenPage(), QStringLiteral("Zahlen der letzten Ziehung"));
    m_pages->setTabVisible(hiddenIndex, false);
    m_pages->addTab(buildCalculationPage(), QStringLiteral("Berechnung"));
    m_pages->addTab(buildChartPage(), QStringLiteral("Diagramm"));
    m_pages->addTab(buildDatabasePage(), QStringLiteral("Datenbank"));
    m_pages->addTab(buildInternetPage(), QStringLiteral("Internet-Optionen"));
    setCentralWidget(m_pages);

    buildMenu();
    buildStatusBar();

    connect(m_tipPage->previousButton(), &QAbstractButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(m_tipPage->nextButton(), &QAbstractButton::clicked, this, &TForm1::SpeedButton7Click);
    connect(m_tipPage, &kk::TipPage::boxLeft, this, &TForm1::Edit1Exit);
    connect(m_tipPage, &kk::TipPage::sidePanelClicked, this, &TForm1::Label43Click);

    resize(600, 540);
    watchHints(this);
    rememberDesignFonts(m_pages);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    m_state.Groesse = height();
    m_designHeight = height();
    const QDate today = m_platform.today();
    m_state.dfb = kk::dayNumberFromDate(today);
    m_state.Home = kk::homeFolder(m_programDir);
    m_state.SoundName = QStringLiteral("yippee.wav");
    m_state.LaufMax = 100000;
    m_state.sortieren = false;
    m_state.Berechnunglaeuft = false;
    // The stored settings are read here once they exist; the sheet check stays off while they
    // fill the boxes.
    m_state.sortieren = true;
    if (m_statisticsStart->date() > today.addDays(-7)) {
        m_statisticsStart->setDate(m_statisticsStart->minimumDate());
    }
    if (m_proxyHost->text().isEmpty()) {
        m_proxyPort->setText(QStringLiteral("80"));
    }
    m_state.ZahlenFile = QStringLiteral("Kronkugel.dat");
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
    // Update, calculation, languages and submission are built by later pieces of work; their
    // items are in place so the menu keeps its order and shortcuts, but cannot run yet.
    addItem(QStringLiteral("Aktualisieren1"), QStringLiteral("&Ziehungsdaten laden"),
            QKeySequence(Qt::CTRL | Qt::Key_A))
        ->setEnabled(false);
    addItem(QStringLiteral("Berechnen1"), QStringLiteral("&Berechnen"), QKeySequence(Qt::CTRL | Qt::Key_R))
        ->setEnabled(false);
    auto* languages = new QMenu(QStringLiteral("Sprache/&Language"), bar);
    languages->setObjectName(QStringLiteral("SpracheLanguage1Menu"));
    languages->menuAction()->setObjectName(QStringLiteral("SpracheLanguage1"));
    languages->menuAction()->setEnabled(false);
    bar->addMenu(languages);
    QAction* submit =
        addItem(QStringLiteral("Abgeben1"), QStringLiteral("&Abgeben"), QKeySequence(Qt::CTRL | Qt::Key_G));
    submit->setVisible(false);
    submit->setEnabled(false);
    QAction* close = addItem(QStringLiteral("Schlieen1"), QStringLiteral("&Schließen"), {});
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void TForm1::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusPanel1 = new QLabel(bar);
    m_statusPanel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_statusPanel1->setFixedWidth(150);
    m_statusPanel2 = new QLabel(bar);
    m_statusPanel2->setObjectName(QStringLiteral("StatusBar1Panel2"));
    bar->addWidget(m_statusPanel1);
    bar->addWidget(m_statusPanel2, 1);
    setStatusBar(bar);
}

QWidget* TForm1::buildHiddenPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    // The message table: code reads its rows by line number, and a language file replaces the
    // lines, so it is kept as plain lines rather than as constants.
    m_messages = new QPlainTextEdit(page);
    m_messages->setObjectName(QStringLiteral("Memo2"));
    m_messages->setPlainText(kk::defaultMessageTable().join(QLatin1Char('\n')));
    m_messages->setVisible(false);
    auto* response = new QTextEdit(page);
    response->setObjectName(QStringLiteral("RichEdit1"));
    response->setVisible(false);
    return page;
}

QWidget* TForm1::buildCalculationPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet6"));
    auto* options = new QTabWidget(page);
    options->setObjectName(QStringLiteral("PageControl2"));
    for (const char* caption :
         {"Statistisch", "Schein Optimierung", "Mathematisch", "Kronkugel", "Allgemein"}) {
        options->addTab(new QWidget, QString::fromUtf8(caption));
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(options);
    return page;
}

QWidget* TForm1::buildChartPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet5"));
    m_statisticsStart = datePicker(QStringLiteral("DateTimePicker2"), page);
    m_statisticsStart->setDate(QDate(2015, 10, 10));
    m_statisticsStart->setToolTip(QStringLiteral(
        "Dieses Datum gilt als ENddatum für die Berechnung, Ziehungen danach werden nicht berücksichtigt"));

    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(m_statisticsStart);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addStretch(1);
    return page;
}

QWidget* TForm1::buildDatabasePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));

    m_drawLine = new QLabel(page);
    m_drawLine->setObjectName(QStringLiteral("Label29"));
    m_drawLine->setFont(boldPixelFont(15));
    m_drawLine->setMinimumSize(321, 20);

    m_targetDate = datePicker(QStringLiteral("DateTimePicker1"), page);

    auto* evaluate = new QToolButton(page);
    evaluate->setObjectName(QStringLiteral("SpeedButton5"));
    evaluate->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    evaluate->setToolTip(QStringLiteral("Bewertung des Tipps für die Ziehung des gewählten Datums"));
    connect(evaluate, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);

    auto* update = new QPushButton(QStringLiteral("&Datenbank aktualisieren"), page);
    update->setObjectName(QStringLiteral("BitBtn1"));
    update->setEnabled(false);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_drawLine);
    auto* pick = new QHBoxLayout;
    pick->addWidget(m_targetDate);
    pick->addWidget(evaluate);
    pick->addStretch(1);
    layout->addLayout(pick);
    auto* actions = new QHBoxLayout;
    actions->addWidget(update);
    actions->addStretch(1);
    layout->addLayout(actions);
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
    link->setTextFormat(Qt::PlainText);
    link->setCursor(Qt::PointingHandCursor);
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->setForegroundRole(QPalette::Link);
    connect(link, &kk::ClickableLabel::clicked, this, [this, link] { Label52Click(link); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Proxy-Server:"), m_proxyHost);
    form->addRow(QStringLiteral("Port:"), m_proxyPort);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addWidget(link);
    layout->addStretch(1);
    return page;
}

QString TForm1::message(int row) const {
    return m_messages->document()->findBlockByNumber(row).text();
}

bool TForm1::isRowLocked(int row) const {
    return m_tipPage->isRowLocked(row);
}

void TForm1::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        m_platform.showError(errorText(error));
    }
}

kk::ShownDraw TForm1::shownDraw() const {
    kk::ShownDraw shown;
    shown.Zahl = m_state.Zahl;
    shown.Datum1 = m_state.Datum1;
    shown.Position = m_state.Position;
    shown.aktDatum = m_state.aktDatum;
    shown.drawLine = m_drawLine->text();
    shown.sumLine = m_tipPage->sumLineLabel()->text();
    return shown;
}

kk::NavigationContext TForm1::navigationContext() const {
    return {m_state.drawFilePath(), QLocale(), message(kk::msg::Quersumme)};
}

void TForm1::showDraw(const kk::ShownDraw& shown) {
    m_state.Zahl = shown.Zahl;
    m_state.Datum1 = shown.Datum1;
    m_state.Position = shown.Position;
    m_state.aktDatum = shown.aktDatum;
    m_drawLine->setText(shown.drawLine);
    m_tipPage->sumLineLabel()->setText(shown.sumLine);
    // A date the picker cannot hold leaves it where it was; the rest goes on.
    const QDate date = kk::dateFromDayNumber(shown.Datum1);
    if (date.isValid() && date >= m_targetDate->minimumDate() && date <= m_targetDate->maximumDate()) {
        m_targetDate->setDate(date);
    }
    m_tipPage->drawLineLabel()->setText(m_drawLine->text());
}

void TForm1::stepDraw(int step) {
    kk::ShownDraw shown = shownDraw();
    kk::stepDraw(shown, step, kk::dayNumberFromDate(m_statisticsStart->date()), navigationContext());
    showDraw(shown);
    Komplettcheck();
}

void TForm1::goToDate(const Report& report) {
    kk::ShownDraw shown = shownDraw();
    const kk::GoToResult result =
        kk::goToDate(shown, kk::dayNumberFromDate(m_targetDate->date()), navigationContext());
    if (result.outcome == kk::GoToOutcome::FileMissing) {
        report(QStringLiteral("Lesen Sie zuerst die Daten der Ziehungen ein"));
        kk::createEmptyDrawFile(m_state.drawFilePath());
        return;
    }
    if (result.skippedRecords > 0) {
        report(QStringLiteral("Fehler"));
    }
    showDraw(shown);
    Komplettcheck();
}

void TForm1::SpeedButton5Click() {
    guarded([this] { goToDate([this](const QString& text) { m_platform.showMessage(text); }); });
}

void TForm1::SpeedButton6Click() {
    guarded([this] { stepDraw(-1); });
}

void TForm1::SpeedButton7Click() {
    guarded([this] { stepDraw(+1); });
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

void TForm1::Edit1Exit() {
    if (m_state.sortieren) {
        guarded([this] { Komplettcheck(); });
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

bool TForm1::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return handled;
}

void TForm1::FormActivate() {
    // Every box shown from here closes into a new activation, which would run go to date again
    // and show the same box again, without end (a broken database, a folder where the empty
    // database cannot be created). So a report the previous activation already showed goes only
    // to status panel 2 this time; an activation without reports forgets them.
    if (m_activating) {
        return;
    }
    m_activating = true;
    const QStringList previous = std::exchange(m_activationReports, {});
    const auto report = [this, &previous](const QString& text, bool error) {
        const bool repeated = previous.contains(text) || m_activationReports.contains(text);
        m_activationReports << text;
        if (repeated) {
            m_statusPanel2->setText(text);
        } else if (error) {
            m_platform.showError(text);
        } else {
            m_platform.showMessage(text);
        }
    };
    try {
        goToDate([&report](const QString& text) { report(text, false); });
    } catch (const std::exception& error) {
        report(errorText(error), true);
    }
    m_activating = false;
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize() {
    if (height() == m_state.Groesse || m_designHeight <= 0) {
        return;
    }
    scaleFonts(m_pages, static_cast<double>(height()) / m_designHeight);
    m_state.Groesse = height();
}

void TForm1::scaleFonts(QWidget* root, double factor) {
    rememberDesignFonts(root);
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // Every size is computed from the design size, so growing and shrinking back returns to
        // exactly the design fonts instead of drifting with each rounding.
        QFont font = widget->property(kDesignFont).value<QFont>();
        if (font.pixelSize() > 0) {
            font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
        } else {
            font.setPointSizeF(std::max(1.0, font.pointSizeF() * factor));
        }
        widget->setFont(font);
    }
}

void TForm1::rememberDesignFonts(QWidget* root) {
    // All fonts are read before any is changed: a child without a font of its own would
    // otherwise report its parent's already scaled font as its design font.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->property(kDesignFont).isValid()) {
            widget->setProperty(kDesignFont, QVariant::fromValue(widget->font()));
        }
    }
}

void TForm1::watchHints(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        widget->installEventFilter(this);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter && watched->isWidgetType()) {
        const QString hint = static_cast<QWidget*>(watched)->toolTip();
        if (!hint.isEmpty()) {
            m_statusPanel2->setText(hint);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
