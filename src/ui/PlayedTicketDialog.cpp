/*
 * Edits how a ticket was played: the first draw date, the number of draws, whether every row plays
 * the multiplier, the stake and a note. The stake field shows a price from stakeFor until the user
 * edits the field, which sets a flag that ends these proposals. ticket() copies the given ticket
 * and overwrites only these fields, so rows and all other data pass through unchanged. accept
 * refuses to close while the stake does not parse as an amount.
 */
#include "ui/PlayedTicketDialog.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "ui/LanguageSwitch.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace kk {


PlayedTicketDialog::PlayedTicketDialog(const Ticket& ticket, const PrizeTable& prices, QWidget* parent)
    : QDialog(parent), m_ticket(ticket), m_prices(prices) {
    setObjectName(QStringLiteral("PlayedTicketDialog"));
    setWindowTitle(kk::text(msg::SaveAsPlayed));
    setTag(this, kTagProgramText);

    m_first = new QDateEdit(dateFromDayNumber(ticket.firstDraw), this);
    m_first->setObjectName(QStringLiteral("PlayedFirstDraw"));
    m_first->setCalendarPopup(true);
    m_first->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_draws = new QSpinBox(this);
    m_draws->setObjectName(QStringLiteral("PlayedDraws"));
    m_draws->setRange(1, 104);
    // A value outside the range is clamped to fit it: 0 shows as 1, and 200 shows as 104.
    m_draws->setValue(std::clamp(ticket.draws, 1, 104));
    m_multiplier = new QCheckBox(kk::text(msg::PlayedMultiplier), this);
    m_multiplier->setObjectName(QStringLiteral("PlayedMultiplier"));
    // Only the first row is read here, and an empty ticket starts unticked; ticket() later writes
    // the box's state to every row.
    m_multiplier->setChecked(!ticket.rows.empty() && ticket.rows.front().multiplier);
    m_stake = new QLineEdit(this);
    m_stake->setObjectName(QStringLiteral("PlayedStake"));
    m_note = new QLineEdit(ticket.note, this);
    m_note->setObjectName(QStringLiteral("PlayedNote"));
    m_note->setMaxLength(500);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("PlayedProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Stays hidden until accept refuses a stake.
    m_problem->hide();

    auto* form = new QFormLayout;
    form->addRow(kk::text(msg::PlayedFirstDraw), m_first);
    form->addRow(kk::text(msg::PlayedDraws), m_draws);
    form->addRow(QString(), m_multiplier);
    form->addRow(kk::text(msg::PlayedStake) + QStringLiteral(" (") + prices.currency + QLatin1Char(')'),
                 m_stake);
    form->addRow(kk::text(msg::PlayedNote), m_note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("PlayedButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // The window's font scale reaches the dialog when it is first shown: it grows with its texts.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);

    // A positive stake on the ticket counts as typed, so changing the draws or the multiplier
    // cannot overwrite it. A zero stake gets a proposal instead.
    if (ticket.stake > 0) {
        m_stake->setText(editableAmountText(ticket.stake));
        m_stakeTyped = true;
    } else {
        proposeStake();
    }
    // These are connected only after the first text is set, and textEdited fires only for user
    // edits. As a result, the setText in proposeStake never marks the stake as typed.
    connect(m_stake, &QLineEdit::textEdited, this, [this] { m_stakeTyped = true; });
    connect(m_draws, &QSpinBox::valueChanged, this, [this] { proposeStake(); });
    connect(m_multiplier, &QCheckBox::toggled, this, [this] { proposeStake(); });
}

void PlayedTicketDialog::proposeStake() {
    if (m_stakeTyped) {
        return;
    }
    // With the multiplier ticked, every row counts for it. For example, 3 rows and 4 draws ask
    // stakeFor for 3 rows, 3 multiplier rows and 4 draws; without the multiplier the second count
    // is 0.
    const int rows = static_cast<int>(m_ticket.rows.size());
    m_stake->setText(
        editableAmountText(stakeFor(m_prices, rows, m_multiplier->isChecked() ? rows : 0, m_draws->value())));
}

std::optional<Ticket> PlayedTicketDialog::ticket() const {
    // Text that is not an amount gives no ticket at all, not a ticket with a zero stake.
    const std::optional<Cents> stake = parseAmount(m_stake->text());
    if (!stake) {
        return std::nullopt;
    }
    Ticket ticket = m_ticket;
    ticket.firstDraw = dayNumberFromDate(m_first->date());
    ticket.draws = m_draws->value();
    ticket.stake = *stake;
    ticket.note = m_note->text();
    for (TicketRow& row : ticket.rows) {
        row.multiplier = m_multiplier->isChecked();
    }
    return ticket;
}

void PlayedTicketDialog::accept() {
    // ticket() builds the whole ticket only to test the stake; the caller reads it again after the
    // dialog closes.
    if (!ticket()) {
        m_problem->setText(kk::text(msg::AmountInvalid).arg(m_stake->text()));
        m_problem->show();
        m_stake->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace kk
