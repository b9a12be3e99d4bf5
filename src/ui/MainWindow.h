#pragma once

#include "app/MainState.h"
#include "draws/DrawNavigation.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace kk {
class Platform;
class Settings;
class TipPage;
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

    /// Row `row` of the message table (the lines of `Memo2`); empty for a row it does not have.
    QString message(int row) const;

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

    /// Scales the fonts of every control in `root` by `factor` of its design size. Later pages
    /// call it for controls they add after start-up.
    void scaleFonts(QWidget* root, double factor);
    /// Records the design font of every control in `root` that has none recorded yet.
    void rememberDesignFonts(QWidget* root);
    /// Makes every control under `root` with a hint write it to status panel 2 on mouse entry.
    void watchHints(QWidget* root);

public Q_SLOTS:
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void Edit1Exit();
    void Label43Click();
    void Label52Click(QLabel* label);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Report = std::function<void(const QString&)>;

    void FormCreate();
    void FormActivate();
    void FormResize();

    void buildMenu();
    void buildStatusBar();
    QWidget* buildHiddenPage();
    QWidget* buildCalculationPage();
    QWidget* buildChartPage();
    QWidget* buildDatabasePage();
    QWidget* buildInternetPage();

    /// Runs one handler's work; an error ends it with an error box and leaves the window usable.
    void guarded(const std::function<void()>& action);
    void goToDate(const Report& report);
    void stepDraw(int step);
    kk::ShownDraw shownDraw() const;
    kk::NavigationContext navigationContext() const;
    void showDraw(const kk::ShownDraw& shown);
    void playHitSound();

    kk::Platform& m_platform;
    kk::Settings& m_settings;
    QString m_programDir;
    kk::MainState m_state;
    int m_designHeight = 0;
    // What the last activation reported; see FormActivate.
    QStringList m_activationReports;
    bool m_activating = false;

    QTabWidget* m_pages = nullptr;
    kk::TipPage* m_tipPage = nullptr;
    QPlainTextEdit* m_messages = nullptr;
    QLabel* m_drawLine = nullptr;
    QDateEdit* m_targetDate = nullptr;
    QDateEdit* m_statisticsStart = nullptr;
    QLineEdit* m_proxyHost = nullptr;
    QLineEdit* m_proxyPort = nullptr;
    QLabel* m_statusPanel1 = nullptr;
    QLabel* m_statusPanel2 = nullptr;
};
