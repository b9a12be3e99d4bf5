#pragma once

#include "base/SheetLayout.h"
#include "check/HitCheck.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QPushButton;
class QTimer;

namespace kk {

class ClickableLabel;
class SheetOddsPanel;

/// The page "Tipp-Übersicht": the draw bar, the twelve tip rows and the buttons around them.
/// The numbers of the rows live in their boxes, where the user types them; other code reads and
/// writes them through `sheet()` and `setSheet()` or the box texts, and every write passes the
/// value check of the boxes. Which rows are locked and how the last sheet check coloured them are
/// values of the page that the labels and boxes only show, so a theme or palette change cannot
/// alter them.
class TipPage : public QWidget {
    Q_OBJECT
public:
    /// `sideAddress` and `productCaption` are spelled down the left and right side panels.
    TipPage(const QString& sideAddress, const QString& productCaption, QWidget* parent = nullptr);

    /// Box `column` (0..4 main numbers, kBonusBox, kExtraBox) of row `row` (0-based).
    QLineEdit* box(int row, int column) const;
    ClickableLabel* rowLabel(int row) const;
    QLabel* hitLabel(int row) const;
    QLabel* sumLabel(int row) const;

    QLabel* drawLineLabel() const { return m_drawLine; }
    QLabel* sumLineLabel() const { return m_sumLine; }
    QLabel* ticketLabel() const { return m_ticket; }
    QAbstractButton* previousButton() const;
    QAbstractButton* nextButton() const;
    /// The update button of the top bar (SpeedButton10).
    QAbstractButton* updateButton() const;
    /// The lucky-number button of the bottom bar (SpeedButton13).
    QAbstractButton* luckyButton() const;
    QSpinBox* rowCountSpinner() const { return m_rowCount; }
    /// "Tipps berechnen" (BitBtn4): starts the calculation, and stops it while it runs.
    QPushButton* generateButton() const { return m_generate; }
    /// "Systeme …" (SystemButton): opens the dialog that builds a system from the player's numbers.
    QPushButton* systemsButton() const { return m_systems; }
    /// "Als gespielt speichern": stores the sheet as a played ticket.
    QPushButton* playedButton() const { return m_played; }
    /// "Drucken…" (printPreviewButton): the print preview of the tip list, beside the text list.
    QPushButton* printPreviewButton() const { return m_printPreview; }
    /// The chances of the rows as played, beside the sheet.
    SheetOddsPanel* oddsPanel() const { return m_odds; }

    /// A locked row (its label shown red) is kept by generation and skipped by clearing.
    bool isRowLocked(int row) const;
    void setRowLocked(int row, bool locked);

    /// The rows as the sheet check sees them: the box texts as typed, the hit and sum labels, and
    /// the colours the last `setSheet()` gave.
    Sheet sheet() const;
    /// Writes texts, colours and labels back; texts pass the value check on the way in.
    void setSheet(const Sheet& sheet);

public Q_SLOTS:
    /// Value check of a main-number box (1..69).
    void Edit1Change(QLineEdit* box);
    /// Value check of a bonus box or extra cell (1..26).
    void Edit6Change(QLineEdit* box);
    /// Lock toggle of the row whose label was clicked.
    void Label30Click(QLabel* label);
    /// Clears every unlocked row.
    void SpeedButton11Click();

Q_SIGNALS:
    /// The user moved the focus out of a box of the sheet.
    void boxLeft();
    /// A side panel or its label was clicked.
    void sidePanelClicked();
    /// The user typed in a box of the sheet (not the program writing it).
    void boxEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// What a row shows besides its texts; the widgets are painted from it.
    struct RowLook {
        bool locked = false;
        std::array<BoxColour, kBoxesPerRow> colours{};
        LabelColour hitColour = LabelColour::Black;
    };

    struct RowWidgets {
        ClickableLabel* label = nullptr;
        std::array<QLineEdit*, kBoxesPerRow> boxes{};
        QToolButton* editButton = nullptr;
        QLabel* hit = nullptr;
        QLabel* sum = nullptr;
    };

    ClickableLabel* makeSidePanel(const QString& panelName, const QString& labelName, const QString& text);
    QWidget* makeTopBar();
    QWidget* makeSheet();
    QWidget* makeButtons();
    QWidget* makeBottomBar();
    void checkBox(QLineEdit* box, int upper);
    /// Paints row `row`'s label, boxes and hit label from its look.
    void paintRow(int row);

    std::array<RowWidgets, kSheetRows> m_rows{};
    std::array<RowLook, kSheetRows> m_looks{};
    QLabel* m_drawLine = nullptr;
    QLabel* m_sumLine = nullptr;
    QLabel* m_ticket = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_update = nullptr;
    QToolButton* m_lucky = nullptr;
    QString m_site; ///< the maker's web site, named by the update button's hint
    QSpinBox* m_rowCount = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_systems = nullptr;
    QPushButton* m_played = nullptr;
    QPushButton* m_printPreview = nullptr;
    SheetOddsPanel* m_odds = nullptr;
    QTimer* m_oddsDue = nullptr; ///< counts the chances once after a burst of box changes
};

} // namespace kk
