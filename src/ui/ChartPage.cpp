#include "ui/ChartPage.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "ui/ChartStyle.h"
#include "ui/FlowLayout.h"
#include "ui/FontScaler.h"
#include "ui/LanguageSwitch.h"

#include <QAction>
#include <QAreaSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

namespace kk {

namespace {

// The bar colours the number charts set bar by bar; every other statistic has chart::kCounted.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGreen(0x00, 0xFF, 0x00);

QColor barColour(BarColour colour) {
    switch (colour) {
    case BarColour::Red:
        return kRed;
    case BarColour::Green:
        return kGreen;
    case BarColour::Series:
        break;
    }
    return chart::kCounted;
}

// The icon of the number-frequency button: three bars of different height.
QIcon frequencyIcon() {
    QPixmap pixmap = scalableCanvas(16);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(1, 7, 4, 8), kRed);
    painter.fillRect(QRect(6, 2, 4, 13), chart::kCounted);
    painter.fillRect(QRect(11, 5, 4, 10), kGreen);
    return QIcon(pixmap);
}

// The left axis of a statistic that fixes its limits, as the chart draws it.
struct FixedAxis {
    double low = 0;
    double high = 0;
    double step = 1; ///< between two ticks
};

// A statistic fixes its axis from its smallest to its largest count, where the bar of the
// smallest count would have no height at all. The chart starts the axis one tick step below the
// tick at or under the smallest count instead (ticks every `step`, on its multiples, about six
// over the statistic's range), so that bar is at least a step high; but never below 0 while no
// count is negative. Equal limits (nothing counted) still get one step. The statistic itself
// keeps its limits.
FixedAxis fixedAxis(const AxisRange& range) {
    FixedAxis axis;
    axis.step = chart::niceStep((range.max - range.min) / 6.0);
    axis.low = (std::floor(range.min / axis.step) - 1) * axis.step;
    if (range.min >= 0) {
        axis.low = std::max(axis.low, 0.0);
    }
    axis.high = std::max<double>(range.max, axis.low + axis.step);
    return axis;
}

// How many categories lie between two labels of the bottom axis, so that the labels never get
// cut at the chart's smallest width: every other bonus ball, every fifth number, every tenth or
// twentieth sum.
int labelStep(std::size_t bars) {
    if (bars <= 15) {
        return 1;
    }
    if (bars <= 40) {
        return 2;
    }
    if (bars <= 80) {
        return 5;
    }
    if (bars <= 160) {
        return 10;
    }
    return 20;
}

// The chart renders axis titles as rich text, which would fold the title's runs of blanks into
// one; as rich text with fixed blanks the title reads exactly as it was built.
QString richTitle(const QString& title) {
    QString html = title.toHtmlEscaped();
    html.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

ChanceBand chanceBand(ChanceKind kind, const BarSeries& series) {
    switch (kind) {
    case ChanceKind::NumberFrequency:
        return frequencyChance(series, series.drawCount);
    case ChanceKind::SumDistribution:
        return sumChance(series, series.drawCount);
    case ChanceKind::BonusFrequency:
        return bonusChance(series, series.drawCount);
    case ChanceKind::None:
        break;
    }
    return {};
}

} // namespace

ChartPage::ChartPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet5"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel6"));
    panel->setFrameShape(QFrame::StyledPanel);
    // The tools wrap into a second row where a language's captions need more than the width.
    auto* tools = new FlowLayout(panel);
    tools->setContentsMargins(4, 2, 4, 2);
    tools->setSpacing(2);

    struct Tool {
        const char* name;
        const char* caption;
        const char* hint;
    };
    static constexpr std::array<Tool, 8> kTools = {{
        {"SpeedButton2", "", "Verteilung der gezogenen Zahlen"},
        {"SpeedButton9", "QS", ""},
        {"SpeedButton1", "2er", ""},
        {"SpeedButton3", "3er", ""},
        {"SpeedButton12", "4er", ""},
        {"SpeedButton19", "Ausstehende", ""},
        {"SpeedButton20", "Kronkugel", ""},
        {"SpeedButton21", "Kronkugel offen", "wie lange sind die einzelnen Sternzahlen überfällig"},
    }};
    for (const Tool& tool : kTools) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QLatin1String(tool.name));
        button->setText(QString::fromUtf8(tool.caption));
        button->setToolTip(QString::fromUtf8(tool.hint));
        tools->addWidget(button);
    }
    panel->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->setIcon(frequencyIcon());

    m_start = new QDateEdit(panel);
    m_start->setObjectName(QStringLiteral("DateTimePicker2"));
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_start->setMinimumDate(earliestPickerDate());
    m_start->setDate(QDate(2015, 10, 10));
    m_start->setToolTip(QStringLiteral(
        "Dieses Datum gilt als ENddatum für die Berechnung, Ziehungen danach werden nicht berücksichtigt"));
    tools->addItem(new QSpacerItem(8, 1));
    tools->addWidget(m_start);

    m_chance = new QCheckBox(QStringLiteral("Zufall zeigen"), panel);
    m_chance->setObjectName(QStringLiteral("ZufallZeigen"));
    m_chance->setToolTip(QStringLiteral("Zeigt, wie oft faire Ziehungen jede Zahl im Mittel bringen, und das "
                                        "Band, in dem 95 % aller fairen Verläufe liegen"));
    tools->addItem(new QSpacerItem(8, 1));
    tools->addWidget(m_chance);
    connect(m_chance, &QCheckBox::toggled, this, &ChartPage::redraw);

    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setTitle(QString());
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(2, 4, 8, 2));

    m_left = new QValueAxis(m_chart);
    m_left->setObjectName(QStringLiteral("LeftAxis"));
    m_left->setLabelFormat(QStringLiteral("%d"));
    m_left->setTickType(QValueAxis::TicksDynamic);
    m_left->setTickAnchor(0);
    m_bottom = new QCategoryAxis(m_chart);
    m_bottom->setObjectName(QStringLiteral("BottomAxis"));
    m_bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_bottom->setGridLineVisible(false);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    m_chart->addAxis(m_bottom, Qt::AlignBottom);

    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("Chart1"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_save = new QAction(QStringLiteral("Als Bild speichern…"), m_view);
    m_save->setObjectName(QStringLiteral("SaveChartPicture"));
    m_view->addAction(m_save);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_save, &QAction::triggered, this, &ChartPage::saveRequested);
    m_print = new QAction(m_view);
    m_print->setObjectName(QStringLiteral("PrintChart"));
    setProgramCaption(m_print, msg::PrintPreviewCaption);
    m_view->addAction(m_print);
    connect(m_print, &QAction::triggered, this, &ChartPage::printRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(m_view, 1);

    applyFonts();
    redraw();
}

void ChartPage::showSeries(const BarSeries& series, const QString& title, ChanceKind chance) {
    m_series = series;
    m_title = title;
    m_kind = chance;
    redraw();
}

QString ChartPage::barText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_series.bars.size()) {
        return {};
    }
    const Bar& bar = m_series.bars[static_cast<std::size_t>(index)];
    return QStringLiteral("%1: %2").arg(bar.x).arg(bar.y);
}

QPixmap ChartPage::picture() const {
    return m_view->grab();
}

void ChartPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The chart draws its texts itself; they follow the page's font, which the window scales.
    if (event->type() == QEvent::FontChange) {
        applyFonts();
    }
}

void ChartPage::applyFonts() {
    if (m_left == nullptr) {
        return;
    }
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(m_left), static_cast<QAbstractAxis*>(m_bottom)}) {
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
    }
}

void ChartPage::redraw() {
    m_chart->removeAllSeries();
    for (const QString& label : m_bottom->categoriesLabels()) {
        m_bottom->remove(label);
    }
    const auto add = [this](QAbstractSeries* series) {
        m_chart->addSeries(series);
        series->attachAxis(m_bottom);
        series->attachAxis(m_left);
    };

    const std::vector<Bar>& bars = m_series.bars;
    const auto count = static_cast<int>(bars.size());
    int low = 0;
    int high = 0;
    for (const Bar& bar : bars) {
        low = std::min(low, bar.y);
        high = std::max(high, bar.y);
    }

    // One bar set per colour, stacked: a category holds its count in the set of its colour and 0
    // in the others, so every category shows one bar in its own colour.
    auto* barSeries = new QStackedBarSeries;
    barSeries->setObjectName(QStringLiteral("Series2"));
    barSeries->setBarWidth(count > 100 ? 1.0 : 0.8);
    for (const BarColour colour : {BarColour::Series, BarColour::Red, BarColour::Green}) {
        if (std::none_of(bars.begin(), bars.end(),
                         [colour](const Bar& bar) { return bar.colour == colour; })) {
            continue;
        }
        auto* set = new QBarSet(QString());
        set->setColor(barColour(colour));
        set->setPen(Qt::NoPen);
        for (const Bar& bar : bars) {
            set->append(bar.colour == colour ? bar.y : 0);
        }
        barSeries->append(set);
    }
    connect(barSeries, &QStackedBarSeries::hovered, this,
            [this](bool entered, int index, QBarSet*) { hover(entered, index); });

    QString title = m_title;
    if (m_chance->isChecked() && m_kind != ChanceKind::None && m_series.drawCount > 0 && count > 0) {
        const ChanceBand band = chanceBand(m_kind, m_series);
        // The band as wide as each bar's category, filled behind the bars so they keep their
        // colours, with its edges and the expected count (through the middle of each category)
        // drawn over them.
        const auto steps = [count](const std::vector<int>& values, const QString& name) {
            auto* line = new QLineSeries;
            line->setObjectName(name);
            for (int i = 0; i < count; ++i) {
                const int value = values[static_cast<std::size_t>(i)];
                line->append(i - 0.5, value);
                line->append(i + 0.5, value);
            }
            return line;
        };
        auto* fill = new QAreaSeries(steps(band.high, QString()), steps(band.low, QString()));
        fill->upperSeries()->setParent(fill);
        fill->lowerSeries()->setParent(fill);
        fill->setObjectName(QStringLiteral("ChanceBand"));
        fill->setColor(chart::kBandFill);
        fill->setPen(Qt::NoPen);
        add(fill);
        add(barSeries);
        for (QLineSeries* edge :
             {steps(band.high, QStringLiteral("ChanceHigh")), steps(band.low, QStringLiteral("ChanceLow"))}) {
            edge->setPen(QPen(chart::kBandEdge, 1, Qt::DashLine));
            add(edge);
        }
        auto* expected = new QLineSeries;
        expected->setObjectName(QStringLiteral("ChanceExpected"));
        expected->setPen(QPen(chart::kExpected, 2));
        for (int i = 0; i < count; ++i) {
            expected->append(i, band.expected[static_cast<std::size_t>(i)]);
        }
        add(expected);
        high = std::max(high, *std::max_element(band.high.begin(), band.high.end()));
        title += QLatin1Char('\n') + text(msg::ChartChanceLine)
                                         .arg(band.outside)
                                         .arg(count)
                                         .arg(textLocale().toString(band.expectedOutside, 'f', 1));
    } else {
        add(barSeries);
    }

    // The ranges come last: attaching a series lets the axes fit themselves to it.
    m_bottom->setStartValue(-0.5);
    m_bottom->setRange(-0.5, std::max(count, 1) - 0.5);
    setBottomLabels();
    m_bottom->setTitleText(richTitle(title));

    if (m_series.left.automatic) {
        m_left->setRange(low, std::max(high, low + 1));
        m_left->applyNiceNumbers();
        m_left->setTickInterval(chart::niceStep((m_left->max() - m_left->min()) / 6));
    } else {
        const FixedAxis axis = fixedAxis(m_series.left);
        m_left->setRange(axis.low, axis.high);
        m_left->setTickInterval(axis.step);
    }
}

void ChartPage::setBottomLabels() {
    const std::vector<Bar>& bars = m_series.bars;
    const int step = labelStep(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int x = bars[i].x;
        // The first category is named too when the next named one is far enough away.
        const bool first = i == 0 && step > 1 && (step - ((x % step) + step) % step) * 2 > step;
        if (x % step == 0 || first) {
            m_bottom->append(QString::number(x), static_cast<double>(i));
        }
    }
}

void ChartPage::hover(bool entered, int index) {
    const QString text = entered ? barText(index) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(QCursor::pos(), text, m_view);
    }
    Q_EMIT barHovered(text);
}

} // namespace kk
