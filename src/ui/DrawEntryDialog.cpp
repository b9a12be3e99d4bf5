/*
 * Builds and runs the dialog for typing one draw by hand: a date picker and eight spinners, one
 * per number slot of the stored record, each with its range from kRanges. setDraw fills them from
 * a record, and every spinner change runs checkNumbers, which puts drawDefect's text into the red
 * label and enables OK only while that text is empty. OK and Cancel end exec with Accepted or
 * Rejected, and the caller then reads entry(), which turns the date into a day number and leaves
 * out the hidden sixth slot.
 */
#include "ui/DrawEntryDialog.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DrawEdit.h"

#include "ui/LanguageSwitch.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <cstddef>

namespace {

// Spinner ranges, in the order of the record's numbers: five main numbers, the unused sixth slot,
// the bonus ball and the multiplier.
struct SpinnerRange {
    int minimum;
    int maximum;
};
// Index i is record slot i: spinner i gets kRanges[i], and setDraw writes base.Zahlen[i] into it,
// so the order here must follow the record's.
constexpr std::array<SpinnerRange, 8> kRanges = {{
    {1, 69},
    {1, 69},
    {1, 69},
    {1, 69},
    {1, 69},
    {0, 255},
    {1, 26},
    // A stored multiplier (the update and the import take 0..255) survives a correction whole.
    {0, kk::kDrawMultiplierMax},
}};

// Slot indices into kRanges and m_spinners; the main numbers are slots 0 to 4, all before kSixth.
constexpr std::size_t kSixth = 5;
constexpr std::size_t kBonus = 6;
constexpr std::size_t kMultiplier = 7;

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Zahlen der Ziehung eingeben"));
    setFont(QFont(QStringLiteral("Arial")));

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);

    // Object names run from UpDown1 to UpDown8, one above the index.
    for (std::size_t i = 0; i < m_spinners.size(); ++i) {
        auto* spinner = new QSpinBox(this);
        spinner->setObjectName(QStringLiteral("UpDown%1").arg(i + 1));
        spinner->setRange(kRanges[i].minimum, kRanges[i].maximum);
        m_spinners[i] = spinner;
    }
    // The record's sixth slot has no meaning in this game; its spinner only keeps the layout of
    // the record's numbers.
    m_spinners[kSixth]->setVisible(false);

    auto* bonusLabel = new QLabel(QStringLiteral("KK:"), this);
    bonusLabel->setObjectName(QStringLiteral("Label1"));
    bonusLabel->setBuddy(m_spinners[kBonus]);
    auto* multiplierLabel = new QLabel(QStringLiteral("KF:"), this);
    multiplierLabel->setObjectName(QStringLiteral("Label2"));
    multiplierLabel->setBuddy(m_spinners[kMultiplier]);

    m_cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                               QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn2"));
    // As the default button, OK takes the Enter key whenever it is enabled.
    m_ok->setDefault(true);
    // accept makes exec return QDialog::Accepted, the only result after which the caller stores
    // the entry.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* numbers = new QHBoxLayout;
    numbers->addWidget(m_date);
    for (std::size_t i = 0; i < kSixth; ++i) {
        numbers->addWidget(m_spinners[i]);
    }
    numbers->addWidget(m_spinners[kSixth]);
    numbers->addSpacing(8);
    numbers->addWidget(bonusLabel);
    numbers->addWidget(m_spinners[kBonus]);
    numbers->addWidget(multiplierLabel);
    numbers->addWidget(m_spinners[kMultiplier]);

    // Says why OK is not available: the numbers are no draw (a main number given twice).
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("EntryProblem"));
    kk::setTag(m_problem, kk::kTagProgramText);
    m_problem->setTextFormat(Qt::PlainText);
    QPalette warning = m_problem->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    m_problem->setPalette(warning);
    for (QSpinBox* spinner : m_spinners) {
        // Each spinner, the hidden sixth and the multiplier included, re-runs the check on any
        // change, so the label and OK follow every edit.
        connect(spinner, &QSpinBox::valueChanged, this, &TForm3::checkNumbers);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_problem, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Left to right through the input, then OK and Cancel.
    QWidget* previous = m_date;
    // The hidden sixth spinner is left out of the tab chain.
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                          kBonus, kMultiplier}) {
        setTabOrder(previous, m_spinners[i]);
        previous = m_spinners[i];
    }
    setTabOrder(previous, m_ok);
    setTabOrder(m_ok, m_cancel);
    m_date->setFocus();
    // Run once here so the label and OK match the spinners' starting values, which are their range
    // minimums, before any change signal arrives; setDraw then re-runs it for each spinner whose
    // value it changes.
    checkNumbers();

    resize(473, 101);
}

void TForm3::checkNumbers() {
    // The same rule as every other path that stores a draw.
    const std::array<int, 5> numbers = mainNumbers();
    QString problem = kk::drawDefect(numbers, bonus(), multiplier());
    for (std::size_t i = 0; i < numbers.size() && !problem.isEmpty(); ++i) {
        if (std::count(numbers.begin(), numbers.end(), numbers[i]) > 1) {
            problem = kk::text(kk::msg::NumberTwice).arg(numbers[i]);
        }
    }
    // An empty text means the numbers pass; OK is enabled only then, and problem() returns this
    // same text.
    m_problem->setText(problem);
    m_ok->setEnabled(problem.isEmpty());
}

QString TForm3::problem() const {
    return m_problem->text();
}

void TForm3::setDraw(const kk::TZiehung& base, const QDate& fallbackDate) {
    const QDate date = kk::dateFromDayNumber(base.Datum);
    m_date->setDate(date.isValid() ? date : fallbackDate);
    // All eight slots are written, the hidden sixth too. QSpinBox holds a value to its range: a
    // stored multiplier of 0 stays 0, while a main number of 0 shows as 1.
    for (std::size_t i = 0; i < m_spinners.size(); ++i) {
        m_spinners[i]->setValue(base.Zahlen[i]);
    }
}

QDate TForm3::date() const {
    return m_date->date();
}

std::array<int, 5> TForm3::mainNumbers() const {
    std::array<int, 5> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = m_spinners[i]->value();
    }
    return numbers;
}

int TForm3::bonus() const {
    return m_spinners[kBonus]->value();
}

int TForm3::multiplier() const {
    return m_spinners[kMultiplier]->value();
}

kk::DrawEntry TForm3::entry() const {
    // The sixth slot is not part of the entry, and the picker's date is stored as its day number.
    return {kk::dayNumberFromDate(date()), mainNumbers(), bonus(), multiplier()};
}
