#pragma once

#include "generate/NumberList.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class QSpacerItem;
class QTimer;
class QToolButton;

namespace kk {
class Platform;
}

/// The number dialog: the numbers 1..69 as check boxes. In list mode it reviews the number pool
/// before a calculation, each box showing its number's weight as its hint; in row mode it edits
/// one sheet row, ticked by hand or by the random fill that picks one number after the other
/// like the reels of a slot machine. The ticked numbers and weights can be saved to and loaded
/// from a list file (".vlw").
///
/// The window creates it once and keeps it: boxes, weights and caption stay between uses, and
/// each mode sets what it needs before exec(). exec() gives QDialog::Accepted for OK (also the
/// Enter key), Retry for "&Rechnen" and QDialog::Rejected for everything else.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    /// The result of "&Rechnen": rebuild the pool from the dialog (see rebuiltPool()).
    static constexpr int Retry = 2;
    /// Positions of Tippreihe (1..26).
    static constexpr int kMaxPicks = 26;

    /// `platform` answers the file dialogs and shows errors.
    explicit TForm6(kk::Platform& platform, QWidget* parent = nullptr);

    // The random fill, as the window and the handlers share it.
    std::array<int, kMaxPicks + 1> Tippreihe{}; ///< [1..26]: the numbers picked, in picking order
    int Losgeht = 1;                            ///< first position still drawn; those before it are fixed
    int MaxTipp = 5;                            ///< numbers the random fill picks
    int MaxZahl = kk::kListNumbers;             ///< number boxes in use
    QString Zufall;                             ///< caption of BitBtn4 while the fill is idle
    QString Stopp;                              ///< shown behind the position while the fill runs

    /// Box n (1..69), named "CheckBox" followed by n.
    QCheckBox* numberBox(int n) const;
    bool isNumberChecked(int n) const;
    void setNumberChecked(int n, bool checked);
    /// The weight text of number n, which the hint of its box shows.
    QString weightText(int n) const;
    void setWeightText(int n, const QString& text);
    /// A marked number (one of the row) is shown on yellow, the others on the hint colour.
    bool isNumberMarked(int n) const;
    void setNumberMarked(int n, bool marked);
    /// The background box n is given: yellow when marked, else the hint colour (clInfoBk).
    QColor numberColour(int n) const;
    /// No number is marked.
    void resetColours();

    /// All 69 boxes with their weights, and back.
    kk::NumberList numberList() const;
    void setNumberList(const kk::NumberList& list);

    /// Prepares list mode, without showing the dialog: the random-fill texts, number n ticked
    /// when `counts[n]` > 0 with that count as its weight, "&Rechnen" over OK and no "&Zufall".
    void showListMode(const QString& zufall, const QString& stopp, const std::array<int, 70>& counts);
    /// Prepares row mode (BitBtn4 "&Zufall" instead of "&Rechnen") or goes back to list mode.
    void setRowMode(bool rowMode);

    /// The pool that "&Rechnen" rebuilt from the boxes; empty until it has.
    const std::vector<std::uint8_t>& rebuiltPool() const { return m_pool; }

    QTimer* Timer1() const { return m_timer; }

    /// The folder the list file dialogs start in.
    void setListFolder(const QString& folder) { m_listFolder = folder; }

    /// The hint colour (clInfoBk) and the colour of a row's numbers (clYellow).
    QColor infoColour() const;
    static QColor yellow() { return QColor(0xFF, 0xFF, 0x00); }

public Q_SLOTS:
    /// Saves the ticked numbers and their weights to a list file.
    void SpeedButton1Click();
    /// Loads a list file into the boxes.
    void SpeedButton2Click();
    /// "&Rechnen": rebuilds the pool from the boxes and closes with Retry; a weight that is no
    /// whole number is reported and the dialog stays open.
    void BitBtn3Click();
    /// Starts the random fill, fixes one more number, or ends the fill after the last one.
    void BitBtn4Click();
    /// One turn of the reels: the fixed numbers, then a new random completion behind them.
    void Timer1Timer();

public:
    /// FormClose runs first: the random fill stops with the dialog.
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    /// Stops the random fill; runs whenever the dialog closes.
    void FormClose();
    /// Keeps the dialog wide enough for its title as the desktop shows it.
    void fitTitle();
    /// How many numbers the fill picks: MaxTipp held to what Tippreihe and the boxes allow, so
    /// the search for an unticked box always ends.
    int picks() const;
    int numbersInUse() const;
    void paintNumber(int n);

    kk::Platform& m_platform;
    QString m_listFolder;
    std::array<QCheckBox*, kk::kListNumbers> m_boxes{};
    std::array<QString, kk::kListNumbers> m_weights{};
    std::array<bool, kk::kListNumbers> m_marked{};
    QToolButton* m_save = nullptr;
    QToolButton* m_load = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_calculate = nullptr;
    QPushButton* m_random = nullptr;
    QTimer* m_timer = nullptr;
    QSpacerItem* m_titleRoom = nullptr; ///< as wide as the title needs
    std::vector<std::uint8_t> m_pool;
};
