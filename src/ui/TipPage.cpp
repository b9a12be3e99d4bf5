/*
 * Builds the tip sheet page and keeps its state. The page holds a top bar for moving between
 * draws, a grid of kSheetRows rows of number boxes, the action buttons, a bottom bar with the row
 * count and the generate buttons, and a narrow clickable side panel on each side. Each row has two
 * parts: its widgets in m_rows, and its look (lock flag, box colours, hit colour) in m_looks.
 * paintRow copies a look onto the widgets, and sheet()/setSheet translate between both and a Sheet
 * value. Every text change in a box is checked against that box's upper limit, and it restarts a
 * zero-delay timer so the odds panel counts the whole sheet once after a batch of changes.
 */
#include "ui/TipPage.h"

#include "base/BoxValue.h"
#include "base/MessageTable.h"
#include "ui/ClickableWidgets.h"
#include "ui/FittedLabel.h"
#include "ui/FontScaler.h"

#include "ui/LanguageSwitch.h"
#include "ui/SheetOddsPanel.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace kk {

namespace {

// Background colours for hit boxes in setBoxColour; kRed is also the text colour of a locked row
// label and of a red hit label.
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
// A repeated number: a warning yellow, apart from both hit colours.
const QColor kRepeated(0xFF, 0xD8, 0x40);
// Fills both side panels and outlines the main-number balls above the sheet columns.
const QColor kSideColour(0x1F, 0x3A, 0x6B);

// Tooltip of every row label; a click on the label toggles the lock, and paintRow then shows the
// label in kRed.
QString lockHint() {
    return QStringLiteral("Ist \"Tipp\" rot, wird diese Reihe nicht neu berechnet!");
}

// Pixel size, not point size, so these small captions keep their pixel height inside the fixed
// 16-pixel side panels and the 18-pixel balls.
QFont pixelFont(int pixels, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

/// One letter per line, so a long text runs down a narrow panel.
QString downwards(const QString& text) {
    // Each character becomes its own line, so "Abc" turns into "A\nb\nc"; an empty text stays
    // empty.
    QStringList letters;
    for (const QChar c : text) {
        letters << QString(c);
    }
    return letters.join(QLatin1Char('\n'));
}

/// The ball above a number column: numbered white balls for the main numbers, a gold one for KK.
QPixmap columnIcon(const QString& text, bool bonus) {
    // The gradient starts at 35 % of the size from the top left with a radius of 70 %: for 18
    // pixels that is (6.3, 6.3) and 12.6. The ball is drawn one pixel inside the edge so the
    // 1-pixel outline is not cut off.
    const int size = 18;
    QPixmap pixmap = scalableCanvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(size * 0.35, size * 0.35, size * 0.7);
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, bonus ? QColor(0xE0, 0xA8, 0x10) : QColor(0xB8, 0xC8, 0xE8));
    painter.setBrush(shade);
    painter.setPen(QPen(bonus ? QColor(0x8A, 0x5A, 0x00) : kSideColour, 1));
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.setPen(Qt::black);
    // "KK" uses a 7-pixel font and a single digit uses 9, so both fit the 18-pixel ball.
    painter.setFont(pixelFont(bonus ? 7 : 9, true));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return pixmap;
}

/// A four-leaf clover for the lucky-number button.
QIcon cloverIcon() {
    // Four circles of radius 3.6 whose centres are 6 apart overlap (7.2 > 6) into one shape, and
    // they span 1.4 to 14.6, inside the 16-pixel canvas.
    QPixmap pixmap = scalableCanvas(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x8B, 0x3A));
    const qreal r = 3.6;
    for (const QPointF& centre : {QPointF(5, 5), QPointF(11, 5), QPointF(5, 11), QPointF(11, 11)}) {
        painter.drawEllipse(centre, r, r);
    }
    return QIcon(pixmap);
}

/// A sheet box sized for three digits in its current font, so the columns stay as narrow as on a
/// paper ticket and widen with the font when the window is scaled.
class NumberBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // Width is the advance of "000" plus 14 pixels for the frame and inner margins; the height
    // stays QLineEdit's own.
    QSize sizeHint() const override {
        QSize size = QLineEdit::sizeHint();
        size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 14);
        return size;
    }
    // With the minimum equal to the hint, the grid cannot squeeze a box below three digits.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// Auto-raise draws the button flat until the pointer is over it.
QToolButton* toolButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    return button;
}

// With no hint the tooltip is set to an empty text, so none is shown.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& hint = {}) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

/// `colour` as the text colour of `widget`, or, without one, the inherited theme colours: a copy
/// of them would keep an old theme's colour after a change of the window's palette.
void setTextColour(QWidget* widget, const std::optional<QColor>& colour) {
    if (!colour) {
        widget->setPalette(QPalette());
        return;
    }
    // The current palette is copied so that only WindowText changes and the other roles stay as
    // they were.
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, *colour);
    widget->setPalette(colours);
}

void setBoxColour(QLineEdit* box, BoxColour colour) {
    // Only a repeated number gets a tooltip; every other colour clears it, so an older hint does
    // not stay after the box changes.
    box->setToolTip(colour == BoxColour::Repeated ? repeatedBoxHint() : QString());
    if (colour == BoxColour::Window) {
        box->setPalette(QPalette());
        return;
    }
    QPalette colours = box->palette();
    // Lime and Red take their own colour; the remaining case, Repeated, takes the warning yellow.
    colours.setColor(QPalette::Base, colour == BoxColour::Lime ? kLime
                                     : colour == BoxColour::Red ? kRed
                                                                : kRepeated);
    // Dark text on the light colours, also on a dark desktop.
    colours.setColor(QPalette::Text, Qt::black);
    box->setPalette(colours);
}

} // namespace

// m_site must be set before makeTopBar, because the update button's tooltip is built from it.
TipPage::TipPage(const QString& sideAddress, const QString& productCaption, QWidget* parent)
    : QWidget(parent), m_site(sideAddress) {
    setObjectName(QStringLiteral("TabSheet1"));

    auto* centre = new QVBoxLayout;
    centre->setContentsMargins(4, 2, 4, 2);
    centre->setSpacing(4);
    centre->addWidget(makeTopBar());
    // The chances of the rows as played stand beside them and follow every change of a box.
    m_odds = new SheetOddsPanel(this);
    // Created before makeSheet connects the boxes to it, so every text change from then on has a
    // timer to restart.
    m_oddsDue = new QTimer(this);
    m_oddsDue->setSingleShot(true);
    // Single-shot with zero delay: each start() during one pass restarts the timer. A setSheet
    // that writes every box therefore causes one recount once control returns to the event loop.
    m_oddsDue->setInterval(0);
    // Counts from sheet(), that is from the boxes as they stand when the timer fires.
    connect(m_oddsDue, &QTimer::timeout, this, [this] { m_odds->setRows(playedRows(sheet())); });
    auto* sheetAndOdds = new QHBoxLayout;
    sheetAndOdds->setSpacing(6);
    sheetAndOdds->addWidget(makeSheet(), 1);
    sheetAndOdds->addWidget(m_odds, 0, Qt::AlignTop);
    centre->addLayout(sheetAndOdds, 1);
    centre->addWidget(makeButtons());
    centre->addWidget(makeBottomBar());

    // Side panel, the centre with all the stretch, and the second side panel.
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(makeSidePanel(QStringLiteral("Panel2"), QStringLiteral("Label43"), sideAddress));
    page->addLayout(centre, 1);
    page->addWidget(makeSidePanel(QStringLiteral("Panel5"), QStringLiteral("Label44"), productCaption));
}

// The panel itself is a ClickableLabel that holds the vertical text label; every click on it emits
// sidePanelClicked.
ClickableLabel* TipPage::makeSidePanel(const QString& panelName, const QString& labelName,
                                       const QString& text) {
    auto* panel = new ClickableLabel(this);
    panel->setObjectName(panelName);
    // Without auto-fill the Window colour set below would not be painted behind the panel.
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, kSideColour);
    panel->setPalette(colours);
    panel->setCursor(Qt::PointingHandCursor);
    connect(panel, &ClickableLabel::clicked, this, &TipPage::sidePanelClicked);

    // A plain label: its clicks travel on to the panel, so panel and label open the same page.
    auto* label = new QLabel(downwards(text), panel);
    label->setObjectName(labelName);
    setTag(label, kTagSheet);
    // The address comes from the settings file.
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(8, true));
    QPalette letters = label->palette();
    letters.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    label->setPalette(letters);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(3, 6, 3, 6);
    layout->addWidget(label, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    // Fixed at 16 pixels, so the panel takes no more width when the window grows; the vertical
    // text stays inside it.
    panel->setFixedWidth(16);
    return panel;
}

QWidget* TipPage::makeTopBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel4"));
    bar->setFrameShape(QFrame::StyledPanel);

    // The tooltip names the address the page was given, so it follows the settings.
    m_update =
        toolButton(bar, QStringLiteral("SpeedButton10"), style()->standardIcon(QStyle::SP_BrowserReload),
                   QStringLiteral("Ziehungsdaten von %1 laden").arg(m_site));
    m_previous = toolButton(bar, QStringLiteral("SpeedButton6"), style()->standardIcon(QStyle::SP_ArrowLeft),
                            QStringLiteral("vorhergehende Ziehung anzeigen"));
    m_next = toolButton(bar, QStringLiteral("SpeedButton7"), style()->standardIcon(QStyle::SP_ArrowRight),
                        QStringLiteral("nächste Ziehung anzeigen"));

    m_drawLine = new FittedLabel(bar, widestDrawLine());
    m_drawLine->setObjectName(QStringLiteral("Label35"));
    // The draw line and the ticket number are built from the database and the settings file.
    m_drawLine->setTextFormat(Qt::PlainText);
    m_drawLine->setFont(pixelFont(15, true));
    m_drawLine->setAutoFillBackground(true);
    // Tooltip roles give the draw line the theme's tooltip colours, so it stands out in both light
    // and dark themes.
    m_drawLine->setBackgroundRole(QPalette::ToolTipBase);
    m_drawLine->setForegroundRole(QPalette::ToolTipText);

    m_ticket = new QLabel(bar);
    m_ticket->setObjectName(QStringLiteral("Losnummer"));
    m_ticket->setTextFormat(Qt::PlainText);

    m_sumLine = new FittedLabel(bar);
    m_sumLine->setText(QStringLiteral("Quersumme"));
    m_sumLine->setObjectName(QStringLiteral("Label13"));
    m_sumLine->setTextFormat(Qt::PlainText);
    m_sumLine->setAlignment(Qt::AlignCenter);
    // The sum caption may wrap onto two lines when the bar is narrow.
    m_sumLine->setWordWrap(true);

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_update);
    layout->addWidget(m_previous);
    layout->addWidget(m_drawLine, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_ticket);
    layout->addWidget(m_sumLine);
    return bar;
}

// Grid row 0 holds the column balls. Grid row r+1 holds sheet row r: its label, its boxes, the
// edit button, the hit label and the sum label.
QWidget* TipPage::makeSheet() {
    auto* sheet = new QWidget(this);
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(1);

    // Columns: row label, five main numbers, row editor button, bonus ball, extra cell (never
    // shown, so it takes no room), hit label, sum label.
    constexpr int labelColumn = 0;
    constexpr int editColumn = 6;
    constexpr int bonusColumn = 7;
    constexpr int extraColumn = 8;
    constexpr int hitColumn = 9;
    constexpr int sumColumn = 10;
    // Main boxes 0 to 4 map to grid columns 1 to 5; any other index maps to index + 2, so 5 would
    // give 7 (the bonus column) and 6 would give 8 (the extra column).
    auto boxColumn = [](int column) {
        return column < 5 ? 1 + column : column + 2;
    };

    // Five numbered balls over the main columns, and one "KK" ball over the bonus column.
    for (int i = 0; i < 6; ++i) {
        auto* icon = new QLabel(sheet);
        icon->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        const bool bonus = i == 5;
        icon->setPixmap(columnIcon(bonus ? QStringLiteral("KK") : QString::number(i + 1), bonus));
        grid->addWidget(icon, 0, bonus ? bonusColumn : boxColumn(i), Qt::AlignCenter);
    }

    const auto& names = sheetRowNames();
    for (int r = 0; r < kSheetRows; ++r) {
        const SheetRowNames& rowNames = names[static_cast<std::size_t>(r)];
        RowWidgets& row = m_rows[static_cast<std::size_t>(r)];
        const int gridRow = r + 1;

        // The lambda captures the label pointer, and Label30Click finds the row by comparing
        // pointers.
        row.label = new ClickableLabel(rowCaption(r), sheet);
        row.label->setObjectName(rowNames.label);
        row.label->setTextFormat(Qt::PlainText);
        row.label->setToolTip(lockHint());
        row.label->setCursor(Qt::PointingHandCursor);
        connect(row.label, &ClickableLabel::clicked, this,
                [this, label = row.label] { Label30Click(label); });
        grid->addWidget(row.label, gridRow, labelColumn);

        for (int c = 0; c < kBoxesPerRow; ++c) {
            // The event filter turns leaving a box into boxLeft. textEdited reaches boxEdited only
            // for the user's own typing, while textChanged also fires when the program writes the
            // text.
            QLineEdit* box = new NumberBox(sheet);
            box->setObjectName(rowNames.boxes[static_cast<std::size_t>(c)]);
            setTag(box, kTagSheet);
            box->setAlignment(Qt::AlignCenter);
            box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            box->installEventFilter(this);
            // Writing a whole sheet changes many boxes; the chances are counted once after them.
            connect(box, &QLineEdit::textChanged, this, [this] { m_oddsDue->start(); });
            connect(box, &QLineEdit::textEdited, this, &TipPage::boxEdited);
            // Main boxes are checked against kMainMax; the bonus box and the hidden extra box are
            // checked against kBonusMax.
            if (c < 5) {
                connect(box, &QLineEdit::textChanged, this, [this, box] { Edit1Change(box); });
            } else {
                connect(box, &QLineEdit::textChanged, this, [this, box] { Edit6Change(box); });
            }
            row.boxes[static_cast<std::size_t>(c)] = box;
            grid->addWidget(box, gridRow,
                            c < 5 ? boxColumn(c) : (c == kBonusBox ? bonusColumn : extraColumn));
        }
        // Hidden but still a box of the row: sheet(), setSheet and clearing read and write it like
        // the others.
        row.boxes[kExtraBox]->setVisible(false);

        // No click handler is connected here; the button only gets its object name.
        row.editButton = new QToolButton(sheet);
        row.editButton->setObjectName(rowNames.editButton);
        row.editButton->setText(QStringLiteral("…"));
        row.editButton->setAutoRaise(true);
        row.editButton->setFixedSize(16, 16);
        grid->addWidget(row.editButton, gridRow, editColumn, Qt::AlignCenter);

        row.hit = new QLabel(sheet);
        row.hit->setObjectName(rowNames.hitLabel);
        row.hit->setTextFormat(Qt::PlainText);
        row.hit->setMinimumWidth(60);
        // The hit label grows with the page, while the sum label keeps its minimum of 30 pixels.
        row.hit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        grid->addWidget(row.hit, gridRow, hitColumn);

        row.sum = new QLabel(sheet);
        row.sum->setObjectName(rowNames.sumLabel);
        row.sum->setTextFormat(Qt::PlainText);
        row.sum->setMinimumWidth(30);
        grid->addWidget(row.sum, gridRow, sumColumn);
    }
    // The hit column takes all spare width, and the empty row after the last sheet row takes all
    // spare height, so the rows stay packed at the top.
    grid->setColumnStretch(hitColumn, 1);
    grid->setRowStretch(kSheetRows + 1, 1);
    return sheet;
}

// Only the clear button is connected here. The other buttons carry object names and are left for
// the window to connect.
QWidget* TipPage::makeButtons() {
    auto* area = new QWidget(this);

    auto* clear =
        toolButton(area, QStringLiteral("SpeedButton11"), style()->standardIcon(QStyle::SP_TrashIcon),
                   QStringLiteral("Löschen aller Tipps"));
    connect(clear, &QToolButton::clicked, this, &TipPage::SpeedButton11Click);
    auto* save =
        toolButton(area, QStringLiteral("SpeedButton15"), style()->standardIcon(QStyle::SP_DialogSaveButton),
                   QStringLiteral("Speichern des Tipps"));
    auto* load =
        toolButton(area, QStringLiteral("SpeedButton16"), style()->standardIcon(QStyle::SP_DialogOpenButton),
                   QStringLiteral("Tipp laden aus Datei"));

    // The window wires the file buttons, the database search, the distribution of the tips (on the
    // chart page), the printout and both hand-overs.
    const std::array<QPushButton*, 5> actions = {
        pushButton(area, QStringLiteral("SpeedButton4"), QStringLiteral("Tipps in DB suchen"),
                   QStringLiteral("Hier können Sie suchen ob dieser Tipp schon einmal gezogen wurde")),
        pushButton(area, QStringLiteral("Button6"), QStringLiteral("Verteilung der Tipps"),
                   QStringLiteral("Hier sehen Sie im Diagramm welche Zahlen wie oft gezogen wurden")),
        pushButton(area, QStringLiteral("BitBtn7"), QStringLiteral("Tipp ausdrucken"),
                   QStringLiteral("Drucken SIe hier die berechneten Tipps aus")),
        pushButton(area, QStringLiteral("Warenkorb"), QStringLiteral("Warenkorb / Cart")),
        pushButton(area, QStringLiteral("OnlineTipp"), QStringLiteral("Tipp &abgeben"),
                   QStringLiteral("Hier können Sie den Tipp Online abgeben")),
    };

    // Two rows of three cells: the file tools and two actions on top, three actions below.
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    auto* files = new QHBoxLayout;
    files->setSpacing(0);
    files->addWidget(clear);
    files->addWidget(save);
    files->addWidget(load);
    files->addStretch(1);
    m_systems = pushButton(area, QStringLiteral("SystemButton"), QStringLiteral("S&ysteme …"),
                           QStringLiteral("Baut aus Ihren Zahlen ein System mit Gewinngarantie"));
    files->addWidget(m_systems);
    // Its caption is the program's own text (the window writes it in the language in force).
    m_played = pushButton(area, QStringLiteral("SaveAsPlayedButton"), kk::text(msg::SaveAsPlayed),
                          kk::text(msg::SaveAsPlayedHint));
    setTag(m_played, kTagProgramText);
    files->addWidget(m_played);
    // Its caption is set through setProgramCaption from the message table, not from a fixed text.
    m_printPreview = new QPushButton(area);
    m_printPreview->setObjectName(QStringLiteral("printPreviewButton"));
    setProgramCaption(m_printPreview, msg::PrintPreviewCaption);
    files->addWidget(m_printPreview);
    grid->addLayout(files, 0, 0);
    grid->addWidget(actions[0], 0, 1);
    grid->addWidget(actions[1], 0, 2);
    grid->addWidget(actions[2], 1, 0);
    grid->addWidget(actions[3], 1, 1);
    grid->addWidget(actions[4], 1, 2);
    return area;
}

QWidget* TipPage::makeBottomBar() {
    auto* bar = new QFrame(this);
    bar->setFrameShape(QFrame::StyledPanel);

    // The row count is one spin box: its text field carries the name of the count box and the
    // box itself the name of the spinner, so both names lead to the same value.
    m_rowCount = new QSpinBox(bar);
    m_rowCount->setObjectName(QStringLiteral("UpDown8"));
    m_rowCount->findChild<QLineEdit*>()->setObjectName(QStringLiteral("Edit80"));
    // The range is set before the value, so 5 is clamped if kSheetRows is smaller; the count can
    // never be 0 or exceed the number of rows.
    m_rowCount->setRange(1, kSheetRows);
    m_rowCount->setValue(5);
    m_rowCount->setAlignment(Qt::AlignCenter);

    m_generate = pushButton(bar, QStringLiteral("BitBtn4"), QStringLiteral("Tipps berechnen"),
                            QStringLiteral("Starten Sie hier die Berechnung der Tippreihen."));
    m_lucky = toolButton(
        bar, QStringLiteral("SpeedButton13"), cloverIcon(),
        QStringLiteral("Hier können Sie den Zufall etwas nachhelfen und wirklich Ihren Tipp generieren"));

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_rowCount);
    layout->addWidget(m_generate, 1);
    layout->addWidget(m_lucky);
    return bar;
}

// at() throws std::out_of_range for a row or column outside the arrays instead of reading past
// them.
QLineEdit* TipPage::box(int row, int column) const {
    return m_rows.at(static_cast<std::size_t>(row)).boxes.at(static_cast<std::size_t>(column));
}

ClickableLabel* TipPage::rowLabel(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).label;
}

QLabel* TipPage::hitLabel(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).hit;
}

QLabel* TipPage::sumLabel(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).sum;
}

QAbstractButton* TipPage::previousButton() const {
    return m_previous;
}

QAbstractButton* TipPage::nextButton() const {
    return m_next;
}

QAbstractButton* TipPage::updateButton() const {
    return m_update;
}

QAbstractButton* TipPage::luckyButton() const {
    return m_lucky;
}

// The lock lives in m_looks, not in any widget; only paintRow shows it.
bool TipPage::isRowLocked(int row) const {
    return m_looks.at(static_cast<std::size_t>(row)).locked;
}

void TipPage::setRowLocked(int row, bool locked) {
    // The flag is changed first and then painted, so the widgets match the new state at once.
    m_looks.at(static_cast<std::size_t>(row)).locked = locked;
    paintRow(row);
}

// Copies a row's look onto its widgets: a red label when locked, otherwise the inherited colours;
// each box's colour; and a red hit label or the theme's colour.
void TipPage::paintRow(int row) {
    const RowLook& look = m_looks.at(static_cast<std::size_t>(row));
    RowWidgets& widgets = m_rows.at(static_cast<std::size_t>(row));
    setTextColour(widgets.label, look.locked ? std::optional<QColor>(kRed) : std::nullopt);
    for (std::size_t c = 0; c < kBoxesPerRow; ++c) {
        setBoxColour(widgets.boxes[c], look.colours[c]);
    }
    // The theme's own text colour for a plain hit label: hard black would vanish on a dark desktop.
    setTextColour(widgets.hit,
                  look.hitColour == LabelColour::Red ? std::optional<QColor>(kRed) : std::nullopt);
}

// A snapshot of the box texts, colours and labels for each row; the lock flag is not part of it.
Sheet TipPage::sheet() const {
    Sheet result;
    for (int r = 0; r < kSheetRows; ++r) {
        const RowWidgets& widgets = m_rows[static_cast<std::size_t>(r)];
        const RowLook& look = m_looks[static_cast<std::size_t>(r)];
        SheetRow& row = result[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < kBoxesPerRow; ++c) {
            row.boxes[c] = widgets.boxes[c]->text();
        }
        row.colours = look.colours;
        row.hitLabel = widgets.hit->text();
        row.hitColour = look.hitColour;
        row.sumLabel = widgets.sum->text();
    }
    return result;
}

// Locks are left as they are. Each setText fires the box checks and restarts the odds timer, so a
// text that fails its check is corrected as it is written.
void TipPage::setSheet(const Sheet& sheet) {
    for (int r = 0; r < kSheetRows; ++r) {
        const SheetRow& row = sheet[static_cast<std::size_t>(r)];
        RowWidgets& widgets = m_rows[static_cast<std::size_t>(r)];
        RowLook& look = m_looks[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < kBoxesPerRow; ++c) {
            widgets.boxes[c]->setText(row.boxes[c]);
        }
        look.colours = row.colours;
        look.hitColour = row.hitColour;
        widgets.hit->setText(row.hitLabel);
        widgets.sum->setText(row.sumLabel);
        // Painted per row after its look is copied, so the colours match the values just set.
        paintRow(r);
    }
}

// checkedBoxText gives the text the box may hold with upper as its limit. A box is rewritten only
// when that differs, which also ends the second call the rewrite causes.
void TipPage::checkBox(QLineEdit* box, int upper) {
    // Setting the checked text fires this handler once more; it then finds nothing to change.
    const QString checked = checkedBoxText(box->text(), upper);
    if (checked != box->text()) {
        box->setText(checked);
    }
}

void TipPage::Edit1Change(QLineEdit* box) {
    checkBox(box, kMainMax);
}

void TipPage::Edit6Change(QLineEdit* box) {
    checkBox(box, kBonusMax);
}

// A linear search over the rows; a label that belongs to no row changes nothing.
void TipPage::Label30Click(QLabel* label) {
    for (int r = 0; r < kSheetRows; ++r) {
        if (rowLabel(r) == label) {
            setRowLocked(r, !isRowLocked(r));
            return;
        }
    }
}

// Clears every unlocked row completely, hidden extra box included, and resets its box colours;
// locked rows keep their numbers and colours. Each clear fires the box checks and the odds recount
// like any other change.
void TipPage::SpeedButton11Click() {
    for (int r = 0; r < kSheetRows; ++r) {
        if (isRowLocked(r)) {
            continue;
        }
        RowWidgets& row = m_rows[static_cast<std::size_t>(r)];
        for (QLineEdit* box : row.boxes) {
            box->clear();
        }
        row.hit->clear();
        row.sum->clear();
        // The hit label's colour stays: an empty label shows none, and the next check sets it.
        m_looks[static_cast<std::size_t>(r)].colours.fill(BoxColour::Window);
        paintRow(r);
    }
}

// The event always goes on to the base class afterwards; this filter only reports focus leaving a
// box and never handles the event itself.
bool TipPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control counts as leaving a box; the window losing the focus to
        // a dialog or a menu does not, or every message box would re-check the sheet.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            Q_EMIT boxLeft();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kk
