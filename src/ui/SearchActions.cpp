// The database search "Tipps in DB suchen" (SpeedButton4): walks the draws of the statistics period,
// shows each visited draw with the hits of every row against it, and asks where a row reaches the
// number of hits the user asked for. The walk itself is the core's (check/DrawSearch); the window
// asks for the threshold, shows what the walk visits and answers its questions.

#include "ui/MainWindow.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "check/DrawSearch.h"
#include "draws/DrawNavigation.h"
#include "platform/Platform.h"
#include "stats/Statistics.h"
#include "ui/CalculationPage.h"
#include "ui/ChartPage.h"
#include "ui/TipPage.h"

#include <QLabel>
#include <QLocale>

#include <optional>
#include <stdexcept>

namespace {

// The chart the search leaves after a full run: twelve bars of height 0, one per sheet row, in
// the series colour. The bottom axis keeps its title.
kk::BarSeries zeroBars() {
    kk::BarSeries series;
    for (int x = 0; x < kk::kSheetRows; ++x) {
        series.bars.push_back({x, 0, kk::BarColour::Series});
    }
    return series;
}

} // namespace

/// The window's side of the search: each visited draw becomes the shown draw (without moving
/// Position or DateTimePicker1), and each find is a question to the user.
class TForm1::SearchWindowObserver final : public kk::SearchObserver {
public:
    explicit SearchWindowObserver(TForm1& window)
        : w(window), m_caption(window.message(kk::msg::Quersumme)) {}

    void drawVisited(const kk::TZiehung& draw) override {
        m_draw = draw;
        w.m_state.Datum1 = draw.Datum;
        w.m_state.Zahl = kk::drawNumbers(draw);
    }

    bool found(const kk::SearchFind& find, const kk::Sheet& sheet) override {
        show(sheet);
        const kk::SearchQuestion question = kk::searchQuestion(find, m_locale, w.messageTable());
        return w.m_platform.askYesNo(question.text, question.title);
    }

    /// Shows the draw visited last in the draw lines and the search's hit labels beside the rows.
    /// The lines are built here rather than for every draw the walk passes: nothing is painted in
    /// between. The state is set again, since an activation of the window (a closed question box
    /// activates it) may have gone to the date of DateTimePicker1 meanwhile.
    void show(const kk::Sheet& searched) {
        if (m_draw) {
            drawVisited(*m_draw);
            w.m_state.drawLine =
                kk::drawLine(m_draw->Datum, w.m_state.Zahl, kk::DrawLineStyle::Search, m_locale);
            w.m_state.sumLine = kk::sumLine(w.m_state.Zahl, m_caption);
            w.showDatabaseDrawLine(w.m_state.drawLine);
            w.m_tipPage->drawLineLabel()->setText(w.m_state.drawLine);
            w.m_tipPage->sumLineLabel()->setText(w.m_state.sumLine);
        }
        // Only the hit labels are the search's: the boxes keep their texts and colours.
        kk::Sheet sheet = w.m_tipPage->sheet();
        for (std::size_t r = 0; r < sheet.size(); ++r) {
            sheet[r].hitLabel = searched[r].hitLabel;
            sheet[r].hitColour = searched[r].hitColour;
        }
        w.m_tipPage->setSheet(sheet);
    }

private:
    TForm1& w;
    QLocale m_locale = kk::textLocale();
    QString m_caption;
    std::optional<kk::TZiehung> m_draw; ///< the draw visited last
};

void TForm1::connectSearch() {
    connectButton("SpeedButton4", &TForm1::SpeedButton4Click);
}

void TForm1::SpeedButton4Click() {
    m_guard.run([this] {
        const bool bonusCounts = m_calculationPage->options().CheckBox31;
        const int proposed = kk::proposedSearchThreshold(bonusCounts);
        // The question goes in the box's body, where it can be read; its title is the short name.
        const std::optional<QString> answer =
            m_platform.inputBox(message(kk::msg::SearchThresholdPrompt),
                                message(kk::msg::SearchThresholdTitle), QString::number(proposed));
        if (!answer) {
            return; // Cancel cancels
        }
        const std::optional<int> threshold = kk::searchThreshold(answer, proposed);
        if (!threshold) {
            throw std::runtime_error(kk::searchThresholdError(answer.value_or(QString())).toStdString());
        }

        const kk::StatsPeriod period = statisticsPeriod();
        const std::vector<kk::TZiehung> draws = readDrawFile();
        m_state.hits.Gewinn = 0;
        // Series2 active and empty, Series1 off; the bottom axis keeps its title.
        showStatistic(kk::BarSeries{}, kk::ChanceKind::None);

        kk::Sheet sheet = m_tipPage->sheet();
        SearchWindowObserver observer(*this);
        const kk::SearchOptions options{period.start, period.end, *threshold, bonusCounts};
        const kk::SearchResult result = kk::searchDraws(draws, sheet, options, observer);
        if (result.lastHits) {
            m_state.hits = *result.lastHits;
        }
        if (!result.stopped) {
            if (result.last) {
                observer.show(sheet);
            }
            // Twelve bars of height 0, one per row.
            showStatistic(zeroBars(), kk::ChanceKind::None);
            m_statusPanel2->setText(kk::text(kk::msg::SearchFinished)
                                        .arg(result.drawsSearched)
                                        .arg(static_cast<int>(result.finds.size())));
        }
        // The last box (the input box, or the question answered last) has closed, and the desktop
        // is about to activate the window again: that activation leaves the search's view alone.
        m_keepSearchView = !isActiveWindow();
    });
}
