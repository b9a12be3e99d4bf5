#pragma once

#include "money/Prizes.h"

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kk {

/// The dialog "Gewinne und Preise": the prize of each of the twelve classes (the jackpot first, an
/// estimate of a varying amount), the price of a row and of the multiplier option, and the currency
/// symbol. It edits a PrizeTable value and never stores it: the caller keeps what OK gives.
/// Amounts are typed as parseAmount reads them; OK refuses any other text with a line saying which
/// field and why, and keeps the dialog open.
class PrizeTableDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrizeTableDialog(const PrizeTable& current, QWidget* parent = nullptr);

    /// Writes `table` into the fields.
    void showTable(const PrizeTable& table);
    /// The table the fields describe, or nothing with the reason in `problem` and the field at
    /// fault in `field`.
    std::optional<PrizeTable> table(QString* problem, QLineEdit** field = nullptr) const;
    /// The table OK accepted; the table given until then.
    const PrizeTable& chosenTable() const { return m_result; }

public Q_SLOTS:
    /// "OK": takes the fields when every one is readable, otherwise says what is wrong.
    void PrizeOkClick();
    /// "Standard": the program's default table into the fields (OK still takes it).
    void PrizeDefaultsClick();

private:
    PrizeTable m_result;
    std::array<QLineEdit*, kHitClasses> m_prizes{};
    std::array<QLabel*, kHitClasses> m_classNames{};
    QLineEdit* m_rowPrice = nullptr;
    QLineEdit* m_multiplierPrice = nullptr;
    QLineEdit* m_currency = nullptr;
    QLabel* m_rowPriceLabel = nullptr;
    QLabel* m_multiplierPriceLabel = nullptr;
    QLabel* m_problem = nullptr;
};

/// Shows the prize table dialog over `parent` with `current` in its fields and waits for it: the
/// table accepted with OK, or nothing when the user cancelled. Nothing is stored here; the caller
/// keeps the table (Settings::setPrizeTable) and says when that fails.
std::optional<PrizeTable> editPrizeTable(QWidget* parent, const PrizeTable& current);

} // namespace kk
