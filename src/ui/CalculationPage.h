#pragma once

#include "generate/CalcOptions.h"

#include <QHash>
#include <QWidget>

class QAbstractButton;
class QSpinBox;
class QTabWidget;

namespace kk {

class ClickableLabel;

/// The page "Berechnung" (TabSheet6): every option of the tip calculation on the five pages of
/// PageControl2. The spinners are spin boxes named after their up-down (UpDownN) whose text
/// field carries the name of the edit box beside it (EditN); the box's hint sits on the spinner.
///
/// The page keeps one `CalcOptions` current from its controls' signals, so the calculation reads
/// a live value without touching a widget; `setOptions` writes a value back into the controls
/// (restored settings, the calculation's temporary changes).
class CalculationPage : public QWidget {
    Q_OBJECT
public:
    /// `rowCount` is the tip page's row-count spinner (UpDown8); it is kept in the options too.
    explicit CalculationPage(QSpinBox* rowCount, QWidget* parent = nullptr);

    const CalcOptions& options() const { return m_options; }
    /// Shows `options` in the controls; the options then follow the controls as they accept it
    /// (a spinner keeps a position inside its current bounds).
    void setOptions(const CalcOptions& options);

    /// The check box or radio button named `name`, or nullptr.
    QAbstractButton* switchControl(const QString& name) const { return m_switches.value(name); }
    /// The spinner named `name` (UpDown1 .. UpDown19, UpDown8 included), or nullptr.
    QSpinBox* spinner(const QString& name) const { return m_spinners.value(name); }

Q_SIGNALS:
    /// The run-limit spinner UpDown7 is about to step; `position` is its value before the step.
    void UpDown7Changing(int position);
    // The small chart buttons and link labels; the window shows the matching chart.
    void SpeedButton26Clicked(); ///< number frequency
    void SpeedButton22Clicked(); ///< overdue numbers
    void SpeedButton23Clicked(); ///< pairs
    void SpeedButton24Clicked(); ///< triples
    void SpeedButton25Clicked(); ///< quadruples
    void Label88Clicked();       ///< sums
    void Label89Clicked();       ///< pairs
    void Label90Clicked();       ///< quadruples
    void Label91Clicked();       ///< triples
    void SuperseltenClicked();   ///< bonus-ball frequency
    void SuperAusClicked();      ///< overdue bonus balls

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildStatisticsPage();
    QWidget* buildSheetPage();
    QWidget* buildMathPage();
    QWidget* buildBonusPage();
    QWidget* buildGeneralPage();

    QAbstractButton* addSwitch(QAbstractButton* button, const char* name, const QString& caption,
                               const QString& hint = {});
    QSpinBox* addSpinner(QWidget* parent, const char* name, const char* boxName, const QString& hint = {});
    ClickableLabel* linkLabel(QWidget* parent, const char* name, const QString& caption);

    /// The bounds rules of the overlap spinners, on a press or release of one of them.
    void coupleOnPress(QObject* spinner);
    void coupleOnRelease(QObject* spinner);
    /// The even and odd minima keep each other to five numbers, and the row-sum range's start
    /// stays at or below its end (the same rule as possibleOptions()).
    void applyCouplings();

    CalcOptions m_options;
    bool m_couplingsOn = true; ///< off while setOptions() puts stored values in
    QTabWidget* m_pages = nullptr;
    QHash<QString, QAbstractButton*> m_switches;
    QHash<QString, QSpinBox*> m_spinners;
};

} // namespace kk
