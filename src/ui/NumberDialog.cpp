/*
 * Builds a dialog of kk::kListNumbers check boxes above a row of buttons. Beside each box it keeps
 * a weight text, which the box shows as its tooltip, and a marked flag, which the box shows as a
 * yellow background. All per-number accessors take n counting from 1 and use bounds-checked array
 * access. List mode ends in OK, Cancel or "&Rechnen", which turns the ticks and weights into a
 * pool and closes with Retry. Row mode replaces "&Rechnen" with the random fill, where
 * BitBtn4Click and Timer1Timer share Tippreihe, Losgeht and the timer, and every close passes
 * through done(), which stops the fill first.
 */
#include "ui/NumberDialog.h"

#include "base/MessageTable.h"
#include "generate/Random.h"
#include "platform/Platform.h"

#include "ui/LanguageSwitch.h"
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>

namespace {

// Number n lands in grid row (n-1)/7 and column (n-1)%7: 7 ends the first row and 15 opens the
// third row at column 0.
constexpr int kBoxesPerLine = 7;
// At 25 ms the reels turn about 40 times a second while the fill runs.
constexpr int kFillInterval = 25; // ms
// Room in the title bar for the desktop's buttons (and icon) beside the title.
constexpr int kTitleButtons = 120;

// Saving and loading share these settings: the proposed name is today's date as eight digits, year
// then month then day, with the list extension, and the start folder is whatever setListFolder
// last gave.
kk::FileDialogOptions listFileOptions(kk::Platform& platform, const QString& title, const QString& folder) {
    kk::FileDialogOptions options;
    options.title = title;
    options.folder = folder;
    options.fileName = platform.today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".vlw");
    options.defaultExtension = QStringLiteral("vlw");
    options.filter = kk::text(kk::msg::ValueListFilter);
    return options;
}

} // namespace

TForm6::TForm6(kk::Platform& platform, QWidget* parent) : QDialog(parent), m_platform(platform) {
    setObjectName(QStringLiteral("TForm6"));
    // If this title change reaches changeEvent, fitTitle returns on its null check, because
    // m_titleRoom is not created until further down.
    setWindowTitle(QStringLiteral("Welche Zahlen für die Berechnung"));
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);
    Zufall = QStringLiteral("&Zufall");
    Stopp = QStringLiteral("Stop");

    auto* numbers = new QGridLayout;
    numbers->setHorizontalSpacing(6);
    numbers->setVerticalSpacing(2);
    for (int n = 1; n <= kk::kListNumbers; ++n) {
        auto* box = new QCheckBox(QString::number(n), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
        // A number reads the same in every language.
        kk::setTag(box, kk::kTagProgramText);
        // Every number starts ticked with an empty weight until setNumberList or the fill changes
        // it.
        box->setChecked(true);
        box->setAutoFillBackground(true);
        // The boxes must be stored before resetColours runs, since painting looks each one up
        // through numberBox.
        m_boxes[static_cast<std::size_t>(n - 1)] = box;
        numbers->addWidget(box, (n - 1) / kBoxesPerLine, (n - 1) % kBoxesPerLine);
    }
    // Paints every box on the hint colour with a matching text colour, so the boxes do not keep
    // the plain widget background.
    resetColours();

    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("SpeedButton1"));
    m_save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_save->setToolTip(QStringLiteral("Speichern der Liste"));
    connect(m_save, &QToolButton::clicked, this, &TForm6::SpeedButton1Click);
    m_load = new QToolButton(this);
    m_load->setObjectName(QStringLiteral("SpeedButton2"));
    m_load->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_load->setToolTip(QStringLiteral("Laden der Liste"));
    connect(m_load, &QToolButton::clicked, this, &TForm6::SpeedButton2Click);

    m_random = new QPushButton(QStringLiteral("&Zufall"), this);
    m_random->setObjectName(QStringLiteral("BitBtn4"));
    // Only row mode shows it; setRowMode(false) at the end hides it again.
    m_random->setVisible(false);
    connect(m_random, &QPushButton::clicked, this, &TForm6::BitBtn4Click);
    m_cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                               QStringLiteral("&Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    // reject and accept both end in done(), so FormClose runs on Cancel and OK as it does on
    // "&Rechnen".
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_calculate =
        new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("&Rechnen"), this);
    m_calculate->setObjectName(QStringLiteral("BitBtn3"));
    connect(m_calculate, &QPushButton::clicked, this, &TForm6::BitBtn3Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_load);
    buttons->addStretch(1);
    buttons->addWidget(m_random);
    // In list mode "&Rechnen" stands beside OK: both can be clicked, and Enter answers OK.
    buttons->addWidget(m_calculate);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    // Starts at zero size; fitTitle widens it, and as an item of the fixed-size layout it holds
    // the dialog at least that wide.
    m_titleRoom = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->addSpacerItem(m_titleRoom);
    // A fixed border: the dialog takes the size of its content at every font scale, and at least
    // the width of its title.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Has to follow the layout's creation, since fitTitle invalidates layout().
    fitTitle();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kFillInterval);
    connect(m_timer, &QTimer::timeout, this, &TForm6::Timer1Timer);

    setRowMode(false);
}

// std::array::at throws std::out_of_range for n below 1 or above kk::kListNumbers, and the weight
// and mark accessors below behave the same way.
QCheckBox* TForm6::numberBox(int n) const {
    return m_boxes.at(static_cast<std::size_t>(n - 1));
}

bool TForm6::isNumberChecked(int n) const {
    return numberBox(n)->isChecked();
}

void TForm6::setNumberChecked(int n, bool checked) {
    numberBox(n)->setChecked(checked);
}

QString TForm6::weightText(int n) const {
    return m_weights.at(static_cast<std::size_t>(n - 1));
}

// The text is stored and copied to the tooltip in one step, so the two stay equal after every set.
void TForm6::setWeightText(int n, const QString& text) {
    m_weights.at(static_cast<std::size_t>(n - 1)) = text;
    numberBox(n)->setToolTip(text);
}

QColor TForm6::infoColour() const {
    return palette().color(QPalette::ToolTipBase);
}

bool TForm6::isNumberMarked(int n) const {
    return m_marked.at(static_cast<std::size_t>(n - 1));
}

// Each change repaints the box at once, so callers never need to repaint.
void TForm6::setNumberMarked(int n, bool marked) {
    m_marked.at(static_cast<std::size_t>(n - 1)) = marked;
    paintNumber(n);
}

QColor TForm6::numberColour(int n) const {
    return isNumberMarked(n) ? yellow() : infoColour();
}

// The text turns black when the background's grey value is above 128. Yellow has a qGray of 215,
// so it gets black text, while a dark hint colour with a grey of 40 gets white.
void TForm6::paintNumber(int n) {
    QCheckBox* box = numberBox(n);
    const QColor colour = numberColour(n);
    QPalette colours = box->palette();
    colours.setColor(box->backgroundRole(), colour);
    // Readable on the hint colour of a dark desktop as well as on yellow.
    const QColor text = qGray(colour.rgb()) > 128 ? QColor(Qt::black) : QColor(Qt::white);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::ButtonText, text);
    box->setPalette(colours);
}

void TForm6::resetColours() {
    for (int n = 1; n <= kk::kListNumbers; ++n) {
        setNumberMarked(n, false);
    }
}

// Entry n-1 holds box n's tick and weight text; setNumberList reads the same layout back.
kk::NumberList TForm6::numberList() const {
    kk::NumberList list;
    for (int n = 1; n <= kk::kListNumbers; ++n) {
        list[static_cast<std::size_t>(n - 1)] = {isNumberChecked(n), weightText(n)};
    }
    return list;
}

// Only ticks and weights change; marks and colours stay as they are.
void TForm6::setNumberList(const kk::NumberList& list) {
    for (int n = 1; n <= kk::kListNumbers; ++n) {
        const kk::NumberListEntry& entry = list[static_cast<std::size_t>(n - 1)];
        setNumberChecked(n, entry.checked);
        setWeightText(n, entry.weight);
    }
}

void TForm6::setRowMode(bool rowMode) {
    m_calculate->setVisible(!rowMode);
    m_random->setVisible(rowMode);
}

// MaxZahl goes back to every box and the old pool is dropped, so rebuiltPool() stays empty until
// "&Rechnen" runs again.
void TForm6::showListMode(const QString& zufall, const QString& stopp, const std::array<int, 70>& counts) {
    Zufall = zufall;
    Stopp = stopp;
    MaxZahl = kk::kListNumbers;
    setNumberList(kk::numberListFromCounts(counts));
    m_pool.clear();
    setRowMode(false);
}

void TForm6::SpeedButton1Click() {
    const QString path =
        m_platform.saveFileName(listFileOptions(m_platform, kk::text(kk::msg::SaveListTitle), m_listFolder));
    // An empty path means the file dialog was cancelled, and nothing changes.
    if (path.isEmpty()) {
        return;
    }
    // The weights the file gets are the dialog's from now on, written or not.
    const kk::NumberList list = kk::withSavedWeights(numberList());
    setNumberList(list);
    // A failed write is only reported, and the dialog stays open.
    try {
        kk::saveNumberList(path, list);
    } catch (const kk::NumberListError& error) {
        m_platform.showError(QString::fromStdString(error.what()));
    }
}

void TForm6::SpeedButton2Click() {
    const QString path =
        m_platform.openFileName(listFileOptions(m_platform, kk::text(kk::msg::LoadListTitle), m_listFolder));
    if (path.isEmpty()) {
        return;
    }
    try {
        // The boxes change only after loadNumberList returns, so a file that fails to load leaves
        // them as they were.
        setNumberList(kk::loadNumberList(path));
    } catch (const kk::NumberListError& error) {
        m_platform.showError(QString::fromStdString(error.what()));
    }
}

void TForm6::BitBtn3Click() {
    // A ticked number without a weight is rebuilt, and kept, as weight 0.
    for (int n = 1; n <= kk::kListNumbers; ++n) {
        if (isNumberChecked(n) && weightText(n).isEmpty()) {
            setWeightText(n, QStringLiteral("0"));
        }
    }
    // The result holds either a WeightError or the pool bytes; on an error the text is shown, the
    // dialog stays open, and the zeros written above are kept.
    auto rebuilt = kk::poolFromWeights(numberList());
    if (const auto* error = std::get_if<kk::WeightError>(&rebuilt)) {
        m_platform.showError(kk::weightErrorText(*error));
        return;
    }
    // The pool is stored before done(Retry), so the caller can read it through rebuiltPool() once
    // exec() returns 2.
    m_pool = std::move(std::get<std::vector<std::uint8_t>>(rebuilt));
    done(Retry);
}

// A zero or oversized MaxZahl still names real boxes: 0 gives 1, and 100 gives kk::kListNumbers.
int TForm6::numbersInUse() const {
    return std::clamp(MaxZahl, 1, kk::kListNumbers);
}

// MaxZahl 10 with MaxTipp 30 gives 10 picks, and MaxTipp 0 gives 1.
int TForm6::picks() const {
    return std::clamp(MaxTipp, 1, std::min(kMaxPicks, numbersInUse()));
}

// Take 5 picks as an example. The first click starts the fill at position 1, and the next four
// clicks raise Losgeht to 5, fixing positions 1 to 4. The click after that finds 5 ≥ 5 and stops,
// so the number from the last turn stays at position 5.
void TForm6::BitBtn4Click() {
    if (m_timer->isActive() && Losgeht >= picks()) {
        // The last number is fixed now: the fill is over.
        m_timer->stop();
        m_random->setText(Zufall);
        // Tippreihe keeps the finished row; only the position counter starts over.
        Losgeht = 1;
    } else if (m_timer->isActive()) {
        ++Losgeht;
    } else {
        // A start clears every box, not only the boxes in use, and zeroes Tippreihe so that no old
        // number counts as fixed.
        for (int n = 1; n <= kk::kListNumbers; ++n) {
            setNumberChecked(n, false);
        }
        resetColours();
        Tippreihe.fill(0);
        Losgeht = 1;
        m_timer->start();
        // One turn at once, so every position holds a number even when the next click comes
        // before the timer's first tick.
        Timer1Timer();
    }
}

void TForm6::Timer1Timer() {
    m_random->setText(QString::number(Losgeht) + QLatin1Char(' ') + Stopp);
    const int inUse = numbersInUse();
    // Boxes above MaxZahl are left untouched by each turn.
    for (int n = 1; n <= inUse; ++n) {
        setNumberChecked(n, false);
        setNumberMarked(n, false);
    }
    const int last = picks();
    // With Losgeht at 3, positions 1 and 2 are ticked again. Zeros, and numbers outside the boxes
    // in use, are skipped.
    for (int position = 1; position < std::min(Losgeht, last + 1); ++position) {
        const int fixed = Tippreihe[static_cast<std::size_t>(position)];
        if (fixed >= 1 && fixed <= inUse) {
            setNumberChecked(fixed, true);
            setNumberMarked(fixed, true);
        }
    }
    kk::RandomGenerator& random = kk::programRandom();
    for (int position = std::max(Losgeht, 1); position <= last; ++position) {
        int number = 0;
        // A number already ticked in this turn is drawn again, so the row holds no number twice.
        do {
            number = random.next(inUse) + 1;
        } while (isNumberChecked(number));
        Tippreihe[static_cast<std::size_t>(position)] = number;
        setNumberChecked(number, true);
        setNumberMarked(number, true);
    }
}

// Puts the fill back to idle: the timer is off, the caption is restored and the counter is back at
// 1.
void TForm6::FormClose() {
    m_timer->stop();
    m_random->setText(Zufall);
    Losgeht = 1;
}

void TForm6::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm6::fitTitle() {
    if (m_titleRoom == nullptr) {
        return;
    }
    // The desktop writes the program's name behind the title and cuts what does not fit beside
    // its buttons, in its own font (which the font scale does not reach); most draw it bold.
    QString shown = windowTitle();
    // The program name is appended only when it is not empty and not already at the end of the
    // title.
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !shown.endsWith(program)) {
        shown += QStringLiteral(" — ") + program;
    }
    // A bold title measuring 300 pixels asks for a width of 420 pixels once the button room is
    // added.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    m_titleRoom->changeSize(QFontMetrics(font).horizontalAdvance(shown) + kTitleButtons, 0,
                            QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without this, the fixed-size layout keeps its old size until something else changes it.
    layout()->invalidate();
}

void TForm6::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange) {
        fitTitle();
    }
    // A new desktop theme brings a new hint colour for the unmarked numbers (once the boxes exist).
    if (event->type() == QEvent::PaletteChange && m_boxes.back() != nullptr) {
        for (int n = 1; n <= kk::kListNumbers; ++n) {
            paintNumber(n);
        }
    }
    QDialog::changeEvent(event);
}
