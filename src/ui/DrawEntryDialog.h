#pragma once

#include "draws/DrawEdit.h"
#include "draws/DrawRecord.h"

#include <QDate>
#include <QDialog>

#include <array>

class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;

/// The dialog that takes one draw typed in by hand: its date, the five main numbers, the bonus
/// ball (KK) and the multiplier (KF). It is filled from a stored record and builds the record to
/// store from the user's input; it never touches the database itself.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    /// `fontScale` is the main window's font scale; the dialog's Arial follows it.
    explicit TForm3(QWidget* parent = nullptr);

    /// Fills the date and the spinners from `base`. A date that is no calendar date gives
    /// `fallbackDate` instead; a number outside a spinner's range is held to that range.
    void setDraw(const kk::TZiehung& base, const QDate& fallbackDate);

    QDate date() const;
    /// The five main numbers in the order of their spinners.
    std::array<int, 5> mainNumbers() const;
    int bonus() const;
    int multiplier() const;

    /// The date and numbers of the dialog, as they are stored (kk::enterDraw).
    kk::DrawEntry entry() const;

    /// Why the numbers are no draw (OK is disabled then), or an empty text.
    QString problem() const;

private:
    void checkNumbers();

    QDateEdit* m_date = nullptr;
    std::array<QSpinBox*, 8> m_spinners{}; ///< UpDown1..UpDown8, one per number of the record
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_problem = nullptr;
};
