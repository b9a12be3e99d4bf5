/*
 * Lays out a chance comparison that is handed in finished; every figure and sentence comes from
 * the comparison and its text helpers. The dialog stacks a note, a basis line, a table with one
 * row per class and a picture widget. The picture holds the verdict, a grid with one chart per
 * class, a key and a note on the bands. Saving and printing both render that picture widget and
 * nothing else, so the table and buttons never appear in a saved file or a printout.
 */
#include "ui/ChanceDialog.h"

#include "base/FileAccess.h"
#include "base/MessageTable.h"
#include "platform/Platform.h"

#include "ui/ChartStyle.h"
#include "ui/LanguageSwitch.h"
#include "ui/PrintPreview.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kk {

namespace {

// Formats with the program's text locale, so large counts get that language's digit grouping in
// the table, the tooltips and the band cells alike.
QString count(long long value) {
    return textLocale().toString(value);
}

// One class as a small chart of its own: the observed count as a bar, the band of fair histories
// as a box from its 2.5 % to its 97.5 % quantile with the expectation as the line across it. Each
// class has its own axis around the band and the bar, on whole steps, so the top of the bar reads
// against the box also where a million counts differ by a few thousand; like the chart page's
// fixed axes it starts below the smallest of them, not always at 0.
QChartView* classChart(const ChanceClass& chanceClass, const QFont& font, QWidget* parent) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setLocale(textLocale());
    chart->setLocalizeNumbers(true);
    QFont titleFont = font;
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setTitle(chanceClassName(chanceClass));

    auto* observed = new QBarSet(QStringLiteral("beobachtet"));
    observed->append(static_cast<qreal>(chanceClass.observed));
    observed->setColor(chart::kCounted);
    observed->setBorderColor(chart::kCounted);
    auto* bars = new QBarSeries;
    bars->append(observed);
    bars->setBarWidth(0.6);
    chart->addSeries(bars);

    // The whiskers are given the same values as the box edges, so no whisker shows and the box
    // spans exactly low to high, with the expectation as its middle line.
    auto* band = new QBoxSet(static_cast<qreal>(chanceClass.low), static_cast<qreal>(chanceClass.low),
                             chanceClass.expected, static_cast<qreal>(chanceClass.high),
                             static_cast<qreal>(chanceClass.high), QStringLiteral("Zufall"));
    band->setBrush(chart::kBandFill);
    QPen edge(chart::kExpected);
    edge.setWidthF(2);
    band->setPen(edge);
    auto* boxes = new QBoxPlotSeries;
    boxes->append(band);
    boxes->setBoxWidth(0.9);
    boxes->setBoxOutlineVisible(true);
    chart->addSeries(boxes);

    auto* bottom = new QBarCategoryAxis;
    bottom->append(QStringLiteral(" "));
    bottom->setLabelsFont(font);
    bottom->setGridLineVisible(false);
    chart->addAxis(bottom, Qt::AlignBottom);
    auto* left = new QValueAxis;
    const double observedCount = static_cast<double>(chanceClass.observed);
    const double lowest =
        std::min({observedCount, static_cast<double>(chanceClass.low), chanceClass.expected});
    const double highest =
        std::max({observedCount, static_cast<double>(chanceClass.high), chanceClass.expected});
    // Kept at least 1 so a class whose observed, low, high and expected values all coincide still
    // gets an axis with height and a usable step.
    const double span = std::max(highest - lowest, 1.0);
    const double step = chart::niceStep(span * 1.5 / 4);
    // A quarter span of room below the lowest value, snapped down to a step multiple and never
    // below 0. Example, assuming a step of 10 for observed 100, low 90, high 110: span 20, base =
    // floor(85 / 10) * 10 = 80, top = ceil(112 / 10) * 10 = 120.
    const double base = std::max(0.0, std::floor((lowest - span / 4) / step) * step);
    const double top = std::max(base + step, std::ceil((highest + span / 10) / step) * step);
    left->setRange(base, top);
    // The range is a whole number of steps, so this gives one tick per step plus the end tick (5
    // in the example above). lround absorbs floating-point error in the division.
    left->setTickCount(static_cast<int>(std::lround((top - base) / step)) + 1);
    left->setLabelFormat(QStringLiteral("%.0f"));
    left->setLabelsFont(font);
    chart->addAxis(left, Qt::AlignLeft);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(boxes)}) {
        series->attachAxis(bottom);
        series->attachAxis(left);
    }

    auto* view = new QChartView(chart, parent);
    // For example, a class with 3 main hits is named ChanceChart3, or ChanceChart3KK when it
    // counts the bonus ball, so each chart is found by its name.
    view->setObjectName(QStringLiteral("ChanceChart%1%2")
                            .arg(chanceClass.hits)
                            .arg(chanceClass.bonus != 0 ? QStringLiteral("KK") : QString()));
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus);
    view->setMinimumSize(150, 170);
    view->setToolTip(text(msg::ChanceClassToolTip)
                         .arg(chanceClassName(chanceClass), count(chanceClass.observed),
                              expectedText(chanceClass.expected), count(chanceClass.low),
                              count(chanceClass.high)));
    return view;
}

} // namespace

ChanceDialog::ChanceDialog(const ChanceComparison& comparison, const QString& note, ChanceUnit unit,
                           Platform& platform, QWidget* parent)
    : QDialog(parent), m_platform(platform) {
    setObjectName(QStringLiteral("TChanceDialog"));
    setWindowTitle(QStringLiteral("Vergleich mit dem Zufall"));

    auto* noteLabel = new QLabel(note, this);
    noteLabel->setObjectName(QStringLiteral("ChanceNote"));
    setTag(noteLabel, kTagProgramText);
    noteLabel->setTextFormat(Qt::PlainText);
    noteLabel->setWordWrap(true);
    // Hidden when empty, so no blank line takes room above the basis line.
    noteLabel->setVisible(!note.isEmpty());
    auto* basis = new QLabel(chanceBasisLine(comparison, unit), this);
    basis->setObjectName(QStringLiteral("ChanceBasis"));
    setTag(basis, kTagProgramText);
    basis->setTextFormat(Qt::PlainText);

    // One row per class and four columns: class, observed, expected and the band written as
    // low–high.
    m_table = new QTableWidget(static_cast<int>(comparison.classes.size()), 4, this);
    m_table->setObjectName(QStringLiteral("ChanceTable"));
    m_table->setHorizontalHeaderLabels({text(msg::ChanceColumnClass), text(msg::ChanceColumnObserved),
                                        text(msg::ChanceColumnExpected), text(msg::ChanceColumnBand)});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTabKeyNavigation(false);
    for (std::size_t i = 0; i < comparison.classes.size(); ++i) {
        const ChanceClass& c = comparison.classes[i];
        const QStringList cells = {chanceClassName(c), count(c.observed), expectedText(c.expected),
                                   QStringLiteral("%1–%2").arg(count(c.low), count(c.high))};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_table->setItem(static_cast<int>(i), column, item);
        }
    }
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed, known row height lets the table's total height be computed from its rows further
    // down.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);

    // The picture: the verdict above the charts and a key below them, so a saved file explains
    // itself.
    m_picture = new QWidget(this);
    m_picture->setObjectName(QStringLiteral("ChancePicture"));
    m_picture->setAutoFillBackground(true);
    auto* verdict = new QLabel(chanceMeanLine(comparison, unit), m_picture);
    verdict->setObjectName(QStringLiteral("ChanceVerdict"));
    setTag(verdict, kTagProgramText);
    verdict->setTextFormat(Qt::PlainText);
    verdict->setWordWrap(true);
    QFont bold = verdict->font();
    bold.setBold(true);
    verdict->setFont(bold);
    auto* charts = new QGridLayout;
    charts->setSpacing(2);
    // With the ball: a line without and a line with it, by main hits. Without: two lines of three.
    const bool withBalls = std::any_of(comparison.classes.begin(), comparison.classes.end(),
                                       [](const ChanceClass& c) { return c.bonus != 0; });
    for (const ChanceClass& c : comparison.classes) {
        // Example: without the ball, 4 hits goes to row 4 / 3 = 1, column 4 % 3 = 1. With the
        // ball, the row is the bonus value and the column is the main hits.
        charts->addWidget(classChart(c, font(), m_picture), withBalls ? c.bonus : c.hits / 3,
                          withBalls ? c.hits : c.hits % 3);
    }
    auto* key =
        new QLabel(QStringLiteral("Grüner Balken: beobachtet · blauer Kasten: 95 % der fairen Verläufe · "
                                  "Strich im Kasten: erwartet · jede Klasse auf eigener Achse"),
                   m_picture);
    key->setObjectName(QStringLiteral("ChanceKey"));
    // Twelve bands are not twelve verdicts: how often fair histories leave one of them.
    auto* bandsNote = new QLabel(chanceBandsNote(comparison), m_picture);
    bandsNote->setObjectName(QStringLiteral("ChanceBandsNote"));
    setTag(bandsNote, kTagProgramText);
    bandsNote->setTextFormat(Qt::PlainText);
    bandsNote->setWordWrap(true);
    // Shown only when fair histories were simulated; without simulations there is nothing to say
    // about how often they leave the bands.
    bandsNote->setVisible(comparison.simulations > 0);
    auto* pictureLayout = new QVBoxLayout(m_picture);
    pictureLayout->addWidget(verdict);
    pictureLayout->addLayout(charts, 1);
    pictureLayout->addWidget(key);
    pictureLayout->addWidget(bandsNote);

    m_save = new QPushButton(QStringLiteral("Als Bild &speichern…"), this);
    m_save->setObjectName(QStringLiteral("ChanceSave"));
    // Only the close button is default, so Enter closes the dialog even after print or save held
    // focus.
    m_save->setAutoDefault(false);
    // Made before the close button, which stays the last of the dialog's controls.
    auto* print = new QPushButton(this);
    print->setObjectName(QStringLiteral("ChancePrint"));
    print->setAutoDefault(false);
    setProgramCaption(print, msg::PrintPreviewCaption);
    connect(print, &QPushButton::clicked, this, [this] {
        // An exception from the preview is shown as an error box instead of leaving the slot.
        try {
            showPrintPreview(this, m_platform, QStringLiteral("Zufallsvergleich.pdf"),
                             [picture = QPointer<QWidget>(m_picture)](QPrinter& printer) {
                                 if (picture) {
                                     printWidget(*picture, printer);
                                 }
                             });
        } catch (const std::exception& error) {
            m_platform.showError(QString::fromStdString(error.what()));
        }
    });
    m_close = new QPushButton(QStringLiteral("S&chließen"), this);
    m_close->setObjectName(QStringLiteral("ChanceClose"));
    m_close->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &ChanceDialog::savePicture);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(noteLabel);
    layout->addWidget(basis);
    layout->addWidget(m_table);
    layout->addWidget(m_picture, 1);
    layout->addLayout(buttons);
    // The table is as high as its lines, so it never scrolls and leaves the room to the charts.
    m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() +
                            m_table->verticalHeader()->length() + 2 * m_table->frameWidth());
    // Focus starts on the close button, which is also the default button.
    m_close->setFocus();
}

QPixmap ChanceDialog::picture() const {
    // Renders the widget at its current on-screen size, so the saved image matches what the dialog
    // shows.
    return m_picture->grab();
}

void ChanceDialog::savePicture() {
    FileDialogOptions options;
    options.title = text(msg::SaveChancePictureTitle);
    options.fileName = QStringLiteral("Zufallsvergleich.png");
    options.defaultExtension = QStringLiteral("png");
    options.filter = text(msg::PngImageFilter);
    const QString path = m_platform.saveFileName(options);
    // An empty path means the user cancelled the file dialog; nothing is written and no error is
    // shown.
    if (path.isEmpty()) {
        return;
    }
    try {
        QByteArray png;
        QBuffer buffer(&png);
        // The PNG is encoded into memory first, so a failed encoding never touches the chosen
        // file.
        buffer.open(QIODevice::WriteOnly);
        if (!picture().save(&buffer, "PNG")) {
            // Thrown so that encoding failures reach the same catch and message as write failures.
            throw FileError(text(msg::PictureNotEncodable).toStdString());
        }
        // Written aside and renamed over the chosen file, so a failure leaves what was there.
        writeFileAtomically(path, png);
    } catch (const std::exception& error) {
        // The message names the path first, then the underlying reason on its own line.
        m_platform.showError(text(msg::PictureNotSaved).arg(path) + QLatin1Char('\n') +
                             QString::fromStdString(error.what()));
    }
}

} // namespace kk
