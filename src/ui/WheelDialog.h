#pragma once

#include "money/Prizes.h"
#include "ui/BackgroundWork.h"
#include "ui/StopCaption.h"
#include "wheel/Wheel.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace kk {

class Platform;

/// The dialog "Systeme": builds a system of rows from the player's numbers with a guarantee
/// ("if m of the five drawn numbers are among mine, one row has t of them"), shows its size
/// beside the lower bound and what it costs per draw, and puts it on the sheet or saves it as tip files and a printable
/// list. The search runs beside the window's thread, shows its progress and can be stopped; only a
/// verified system is ever shown.
class WheelDialog : public QDialog {
    Q_OBJECT
public:
    /// What the dialog asks of the main window.
    struct SheetAccess {
        std::function<int()> freeRows;                                 ///< unlocked rows of the sheet
        std::function<bool(const std::vector<WheelRow>&)> putOnSheet; ///< false: the user declined
        QString tipFolder;                                             ///< where saving starts
    };

    WheelDialog(Platform& platform, SheetAccess sheet, QWidget* parent = nullptr);
    ~WheelDialog() override;
    WheelDialog(const WheelDialog&) = delete;
    WheelDialog& operator=(const WheelDialog&) = delete;

    /// Writes `numbers` into the numbers field.
    void setNumbers(const std::vector<int>& numbers);

    /// The request the fields describe, or the reason they describe none (in `error`).
    std::optional<WheelRequest> request(QString* error) const;
    /// The last system found (empty before the first).
    const WheelResult& result() const { return m_result; }
    bool isSearching() const { return m_searching; }
    /// Writes the texts the dialog fills itself again in the language in force.
    void refreshTexts();
    /// The prices a system's cost is figured by (the default table until set).
    void setPrizeTable(const PrizeTable& table);

public Q_SLOTS:
    /// "Berechnen": starts the search; while it runs the button stops it.
    void SystemBerechnenClick();
    /// "Auf den Zettel": the rows go into the unlocked rows of the sheet.
    void SystemAufZettelClick();
    /// "Speichern …": the rows as tip files of twelve rows each and one printable list.
    void SystemSpeichernClick();

Q_SIGNALS:
    /// A search ended (found, stopped or out of time).
    void searchFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /// What a search hands back to the dialog.
    struct SearchOutcome {
        WheelResult result;
        QString failure; ///< why it failed; empty when it did not
    };

    void updateGuaranteeLine();
    void showProgress(const WheelProgress& progress);
    void finishSearch(WheelResult result, const QString& failure);
    void showResult();
    void showCost();
    void stopSearch();

    Platform& m_platform;
    SheetAccess m_sheet;
    QLineEdit* m_numbers = nullptr;
    QSpinBox* m_hits = nullptr;
    QSpinBox* m_drawn = nullptr;
    QLabel* m_guarantee = nullptr;
    QLineEdit* m_bonus = nullptr;
    QSpinBox* m_seconds = nullptr;
    QSpinBox* m_seed = nullptr;
    QPushButton* m_start = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_cost = nullptr;
    QPlainTextEdit* m_rows = nullptr;
    QPushButton* m_toSheet = nullptr;
    QPushButton* m_save = nullptr;
    std::unique_ptr<StopCaption> m_stopCaption; ///< while a search runs

    PrizeTable m_prizes = defaultPrizeTable();
    std::optional<WheelRequest> m_request; ///< the request of the search running or last finished
    WheelResult m_result;
    bool m_searching = false;
    std::shared_ptr<std::atomic<bool>> m_stop;
    BackgroundTask m_search;
};

} // namespace kk
