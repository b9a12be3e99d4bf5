#pragma once

#include "archive/TicketArchive.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kk {

/// The dialog "Als gespielt speichern": the draw days a sheet is played for (the first day and the
/// number of consecutive draws), whether its rows play the multiplier option, the stake paid and a
/// note. The stake follows the prices until the user types one of their own.
class PlayedTicketDialog : public QDialog {
    Q_OBJECT
public:
    /// `ticket` holds the rows and the source; its first day, draws and stake are the proposal.
    PlayedTicketDialog(const Ticket& ticket, const PrizeTable& prices, QWidget* parent = nullptr);

    /// The ticket as the fields describe it, or nothing while the stake is no amount.
    std::optional<Ticket> ticket() const;

    void accept() override;

private:
    void proposeStake();

    Ticket m_ticket;
    PrizeTable m_prices;
    QDateEdit* m_first = nullptr;
    QSpinBox* m_draws = nullptr;
    QCheckBox* m_multiplier = nullptr;
    QLineEdit* m_stake = nullptr;
    QLineEdit* m_note = nullptr;
    QLabel* m_problem = nullptr;
    bool m_stakeTyped = false;
};

} // namespace kk
