// The row editor of the tip sheet: the small button beside each row opens the number dialog in
// row mode, where the row's five numbers are ticked by hand or by the random fill.
#include "ui/MainWindow.h"

#include "base/BoxValue.h"
#include "base/SheetLayout.h"
#include "generate/Random.h"
#include "ui/NumberDialog.h"
#include "ui/TipPage.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

// Message table rows of the dialog's texts.
constexpr int kRowCaption = 11;    // "Zahlen für Tipp "
constexpr int kListCaption = 12;   // "Zahlen für Berechnung wählen"
constexpr int kRandomCaption = 60; // "Zufall"
constexpr int kStopCaption = 61;   // "Stop"

// Main numbers of a row.
constexpr int kRowNumbers = 5;

struct RowBoxes {
    int first; ///< number of the row's first main-number box ("Edit" followed by it)
    int last;  ///< and of its fifth
};

// The boxes of sheet rows 1..12; the box after the fifth is the row's bonus box.
constexpr std::array<RowBoxes, kk::kSheetRows> kRowBoxes = {{
    {1, 5},
    {7, 11},
    {13, 17},
    {19, 23},
    {25, 29},
    {31, 35},
    {43, 47},
    {49, 53},
    {56, 60},
    {62, 66},
    {68, 72},
    {74, 78},
}};

/// The sheet box named "Edit" followed by `number`; none when the sheet has no such box.
QLineEdit* sheetBox(const kk::TipPage& page, int number) {
    const QString name = QStringLiteral("Edit%1").arg(number);
    const auto& names = kk::sheetRowNames();
    for (int r = 0; r < kk::kSheetRows; ++r) {
        const auto& boxes = names[static_cast<std::size_t>(r)].boxes;
        for (int c = 0; c < kk::kBoxesPerRow; ++c) {
            if (boxes[static_cast<std::size_t>(c)] == name) {
                return page.box(r, c);
            }
        }
    }
    return nullptr;
}

} // namespace

void TForm1::connectRowEditing() {
    // Created after every page: a search by name from the window meets the pages' controls
    // (BitBtn1, CheckBox1, ...) before the dialog's controls of the same names.
    m_numberDialog = new TForm6(m_platform, this);
    m_numberDialog->setListFolder(m_state.Home);
    const auto& names = kk::sheetRowNames();
    for (int r = 0; r < kk::kSheetRows; ++r) {
        auto* button = m_tipPage->findChild<QAbstractButton*>(names[static_cast<std::size_t>(r)].editButton);
        Q_ASSERT(button != nullptr);
        connect(button, &QAbstractButton::clicked, this, [this, r] { TippEditClick(r + 1); });
    }
}

void TForm1::TippEditClick(int row) {
    m_guard.run([this, row] {
        // Row 11 of the table ends in a blank, so two blanks stand before the number.
        m_numberDialog->setWindowTitle(message(kRowCaption) + QLatin1Char(' ') + QString::number(row));
        const RowBoxes& boxes = kRowBoxes.at(static_cast<std::size_t>(row - 1));
        TippEdit(boxes.first, boxes.last);
    });
}

void TForm1::TippEdit(int Anfang, int Ende) {
    // The row's main-number boxes, then the box after them.
    std::vector<QLineEdit*> boxes;
    for (int j = Anfang; j <= Ende + 1; ++j) {
        QLineEdit* box = sheetBox(*m_tipPage, j);
        if (box == nullptr) {
            return;
        }
        boxes.push_back(box);
    }
    auto box = [&boxes, Anfang](int j) {
        return boxes[static_cast<std::size_t>(j - Anfang)];
    };

    TForm6& dialog = *m_numberDialog;
    dialog.Zufall = message(kRandomCaption);
    dialog.Stopp = message(kStopCaption);
    dialog.setRowMode(true);
    dialog.MaxTipp = kRowNumbers;
    dialog.MaxZahl = kk::kMainMax;
    for (int n = 1; n <= kk::kMainMax; ++n) {
        dialog.setNumberChecked(n, false);
    }
    dialog.resetColours();
    // The row's numbers up to its first empty or invalid box.
    for (int j = Anfang; j <= Ende; ++j) {
        const std::optional<int> number = kk::strToInt(box(j)->text());
        if (!number || *number < 1 || *number > kk::kMainMax) {
            break;
        }
        dialog.setNumberChecked(*number, true);
        dialog.setNumberMarked(*number, true);
    }

    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        // The lowest ticked numbers fill the row in ascending order; further ticks are ignored.
        int j = Anfang;
        for (int n = 1; n <= kk::kMainMax && j <= Ende; ++n) {
            if (dialog.isNumberChecked(n)) {
                box(j)->setText(QString::number(n));
                ++j;
            }
        }
        // The row holds exactly the ticked numbers: the main boxes after them are emptied.
        for (; j <= Ende; ++j) {
            box(j)->clear();
        }
        // An empty bonus box gets a random ball; a ball of 1..26 never goes into a main box.
        QLineEdit* bonus = box(Ende + 1);
        if (bonus->text().isEmpty()) {
            bonus->setText(QString::number(kk::programRandom().next(kk::kBonusMax) + 1));
        }
    }

    dialog.setRowMode(false);
    dialog.resetColours();
    dialog.setWindowTitle(message(kListCaption));
    if (accepted) {
        Edit1Exit();
    }
}
