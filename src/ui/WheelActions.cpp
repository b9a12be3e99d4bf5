// The window's side of the systems: the button of the tip page opens the dialog, which puts a
// system into the unlocked rows of the sheet.

#include "ui/MainWindow.h"

#include "app/Settings.h"
#include "base/MessageTable.h"
#include "odds/SheetOdds.h"
#include "platform/Platform.h"
#include "ui/TipPage.h"
#include "ui/WheelDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include <set>

void TForm1::connectSystems() {
    connect(m_tipPage->systemsButton(), &QAbstractButton::clicked, this, &TForm1::SystemButtonClick);
}

int TForm1::freeSheetRows() const {
    int free = 0;
    for (int row = 0; row < kk::kSheetRows; ++row) {
        free += m_tipPage->isRowLocked(row) ? 0 : 1;
    }
    return free;
}

bool TForm1::putSystemOnSheet(const std::vector<kk::WheelRow>& rows) {
    // A running calculation writes the rows itself: a system put there meanwhile would be lost.
    if (calculationRunning()) {
        m_statusPanel2->setText(kk::text(kk::msg::WaitForCalculationOrUpdate));
        return false;
    }
    if (static_cast<int>(rows.size()) > freeSheetRows()) {
        return false;
    }
    bool filled = false;
    for (int row = 0; row < kk::kSheetRows && !filled; ++row) {
        for (int box = 0; box < kk::kExtraBox && !m_tipPage->isRowLocked(row); ++box) {
            filled = filled || !m_tipPage->box(row, box)->text().isEmpty();
        }
    }
    // Rows the user typed are not replaced without asking.
    if (filled && !m_platform.askYesNo(kk::text(kk::msg::WheelReplaceRows), kk::text(kk::msg::WheelTitle))) {
        return false;
    }
    m_tipPage->SpeedButton11Click();
    auto next = rows.begin();
    for (int row = 0; row < kk::kSheetRows && next != rows.end(); ++row) {
        if (m_tipPage->isRowLocked(row)) {
            continue;
        }
        for (int box = 0; box < 5; ++box) {
            m_tipPage->box(row, box)->setText(QString::number(next->main[static_cast<std::size_t>(box)]));
        }
        m_tipPage->box(row, kk::kBonusBox)->setText(next->bonus != 0 ? QString::number(next->bonus) : QString());
        ++next;
    }
    m_sheetOrigin = {kk::TicketSource::System, QString()};
    if (const auto* dialog = findChild<kk::WheelDialog*>()) {
        QString ignored;
        if (const auto request = dialog->request(&ignored)) {
            QStringList numbers;
            for (const int number : request->numbers) {
                numbers << QString::number(number);
            }
            m_sheetOrigin.origin = QStringLiteral("%1 if %2 of %3, seed %4")
                                       .arg(request->t)
                                       .arg(request->m)
                                       .arg(numbers.join(QLatin1Char(' ')))
                                       .arg(request->seed);
        }
    }
    // The sheet check colours the new rows against the shown draw. The dialog calls this outside
    // any action of the window: the check is one of its own, so an unreadable database ends it
    // with a message and leaves the rows on the sheet.
    m_guard.run([this] { goToDate(); });
    return true;
}

void TForm1::SystemButtonClick() {
    m_guard.run([this] {
        if (auto* open = findChild<kk::WheelDialog*>()) {
            open->raise();
            open->activateWindow();
            return;
        }
        kk::WheelDialog::SheetAccess access{
            [this] { return freeSheetRows(); },
            [this](const std::vector<kk::WheelRow>& rows) { return putSystemOnSheet(rows); },
            m_state.Home,
        };
        auto* dialog = new kk::WheelDialog(m_platform, std::move(access), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setPrizeTable(m_settings.prizeTable());
        // The numbers on the sheet are the likely start, when they are enough for a system.
        std::set<int> numbers;
        for (const kk::PlayedRow& row : kk::playedRows(m_tipPage->sheet())) {
            numbers.insert(row.main.begin(), row.main.end());
        }
        numbers.erase(0); // the place a repeated number leaves
        if (numbers.size() >= static_cast<std::size_t>(kk::kWheelMinNumbers) &&
            numbers.size() <= static_cast<std::size_t>(kk::kWheelMaxNumbers)) {
            dialog->setNumbers(std::vector<int>(numbers.begin(), numbers.end()));
        }
        dialog->show();
    });
}
