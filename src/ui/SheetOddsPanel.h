#pragma once

#include "odds/SheetOdds.h"
#include "ui/BackgroundWork.h"

#include <QGroupBox>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTimer;

namespace kk {

/// The panel "Chancen des Zettels" beside the tip rows: for the rows as played, the exact chance
/// that the best row reaches each class, the expected rows per draw in each class, the chance
/// of three or more hits and what a row brings back on average by the user's prize table. The count runs beside the window's thread, so typing goes on while it runs;
/// a new sheet cancels the count of the old one.
class SheetOddsPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SheetOddsPanel(QWidget* parent = nullptr);
    ~SheetOddsPanel() override;
    SheetOddsPanel(const SheetOddsPanel&) = delete;
    SheetOddsPanel& operator=(const SheetOddsPanel&) = delete;

    /// Counts the chances of `rows` (nothing happens when they are the rows shown already).
    void setRows(const std::vector<PlayedRow>& rows);

    /// The odds on show (none while no row is played or the first count still runs).
    const std::optional<SheetOdds>& shownOdds() const { return m_shown; }
    /// A count is running.
    bool isCounting() const { return m_counting; }

    /// Writes the texts again in the language in force.
    void refreshTexts();

    /// The prize table the expected return is figured by (the default one until set).
    void setPrizeTable(const PrizeTable& table);
    const PrizeTable& prizeTable() const { return m_prizes; }

    /// What counts the chances, on the count's thread: sheetOdds when none is set; tests put in
    /// one that fails.
    using Counter =
        std::function<std::optional<SheetOdds>(const std::vector<PlayedRow>&, const std::atomic<bool>*)>;
    void setCounter(Counter counter) { m_counter = std::move(counter); }

Q_SIGNALS:
    /// The panel shows the odds of the rows last given.
    void oddsShown();
    /// The link of the return line: the user wants to edit the prize table.
    void prizeTableRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Count;
    /// Gives the return line the height of its lines at its width.
    void fitReturnLine();
    void finish(int generation, std::optional<SheetOdds> odds);
    void stopCount();
    void showOdds();

    struct ClassLabels {
        QLabel* name = nullptr;
        QLabel* best = nullptr;
        QLabel* rows = nullptr;
    };
    std::array<ClassLabels, 12> m_classes{};
    QLabel* m_threePlus = nullptr;
    QLabel* m_return = nullptr;
    QLabel* m_state = nullptr;
    QTimer* m_busyNote = nullptr;

    PrizeTable m_prizes = defaultPrizeTable();
    std::vector<PlayedRow> m_rows;
    bool m_rowsSet = false;
    std::optional<SheetOdds> m_shown;
    bool m_counting = false;
    bool m_countFailed = false; ///< the count of the rows given last ended without figures
    int m_generation = 0;
    Counter m_counter;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    BackgroundTask m_count;
};

} // namespace kk
