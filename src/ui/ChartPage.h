#pragma once

#include "stats/Statistics.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

QT_FORWARD_DECLARE_CLASS(QAction)
QT_FORWARD_DECLARE_CLASS(QCategoryAxis)
QT_FORWARD_DECLARE_CLASS(QChart)
QT_FORWARD_DECLARE_CLASS(QChartView)
QT_FORWARD_DECLARE_CLASS(QCheckBox)
QT_FORWARD_DECLARE_CLASS(QDateEdit)
QT_FORWARD_DECLARE_CLASS(QValueAxis)

namespace kk {

/// Which fair-draw counts belong to the shown statistic: "Zufall zeigen" draws them over the
/// number frequency, the sum distribution and the bonus-ball frequency, over nothing else.
enum class ChanceKind { None, NumberFrequency, SumDistribution, BonusFrequency };

/// The page "Diagramm" (TabSheet5): the tool bar Panel6 with the statistics buttons, the start of
/// the statistics period (DateTimePicker2) and "Zufall zeigen", and the chart Chart1 below it.
///
/// The page only draws: the window runs a statistic and hands its bars here. Each bar keeps its
/// own colour, the left axis takes the limits the statistic set, its lower end a tick further down
/// so that the lowest bar shows (or a rounded range over the data when the statistic scales
/// automatically), and the bottom axis carries the title.
class ChartPage : public QWidget {
    Q_OBJECT
public:
    explicit ChartPage(QWidget* parent = nullptr);

    /// The start of the statistics period.
    QDateEdit* startPicker() const { return m_start; }
    QChartView* chartView() const { return m_view; }
    QChart* chart() const { return m_chart; }
    QValueAxis* leftAxis() const { return m_left; }
    QCategoryAxis* bottomAxis() const { return m_bottom; }
    QCheckBox* chanceBox() const { return m_chance; }
    /// "Als Bild speichern…" of the chart's context menu.
    QAction* saveAction() const { return m_save; }
    /// "Drucken…" of the same menu.
    QAction* printAction() const { return m_print; }

    /// Draws `series` with `title` under it. `chance` names the fair-draw counts that "Zufall
    /// zeigen" adds. The page keeps both, so toggling the check box redraws the same statistic.
    void showSeries(const BarSeries& series, const QString& title, ChanceKind chance);

    /// What the tool tip of bar `index` says: "number: count".
    QString barText(int index) const;
    /// The chart as a picture, as it is on the screen.
    QPixmap picture() const;

Q_SIGNALS:
    /// The mouse entered a bar (its text) or left it (empty).
    void barHovered(const QString& text);
    /// The user asked to save the chart as a picture.
    void saveRequested();
    /// The user asked to print the chart.
    void printRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();
    void setBottomLabels();
    void hover(bool entered, int index);
    void applyFonts();

    QDateEdit* m_start = nullptr;
    QCheckBox* m_chance = nullptr;
    QChartView* m_view = nullptr;
    QChart* m_chart = nullptr;
    QValueAxis* m_left = nullptr;
    QCategoryAxis* m_bottom = nullptr;
    QAction* m_save = nullptr;
    QAction* m_print = nullptr;

    BarSeries m_series;
    QString m_title;
    ChanceKind m_kind = ChanceKind::None;
};

} // namespace kk
