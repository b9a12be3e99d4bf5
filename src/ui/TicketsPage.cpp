/*
 * Builds the page of played tickets: date and source filters and a deleted-tickets check box above
 * a table of tickets, and below it a tab widget with a balance chart and month and year sums, the
 * totals and the buttons. The window reads filter() and hands a Ledger to showLedger, which fills
 * the tables, the chart and the totals. It keeps that ledger and its currency so refreshTexts can
 * redraw them in a new language. m_showing marks the changes the page makes itself, so its own
 * date and source updates raise no filterChanged and never count as a period the user set. The
 * buttons only emit requests, carrying the selected ticket's id where one is needed.
 */
#include "ui/TicketsPage.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "ui/ChartStyle.h"
#include "ui/LanguageSwitch.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace kk {

namespace {

// The id column also holds the ticket id under Qt::UserRole, which selectedTicket reads back.
constexpr int kIdColumn = 0;

QStringList parts(int id) {
    // One message per table holds its column headers, separated by '|'.
    return kk::text(id).split(QLatin1Char('|'));
}

QTableWidget* makeTable(QWidget* parent, const QString& name) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(name);
    // Tables are read-only and select one whole row at a time, so a selection always includes the
    // id column's cell.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

QTableWidgetItem* amountCell(Cents cents, const QString& currency) {
    auto* item = cell(amountText(cents, currency), Qt::AlignRight | Qt::AlignVCenter);
    // Negative amounts show in dark red; zero and positive ones keep the table's colour.
    if (cents < 0) {
        item->setForeground(QColor(0xB0, 0x00, 0x00));
    }
    return item;
}

void fillPeriods(QTableWidget* table, const std::vector<LedgerPeriod>& periods, const QString& currency) {
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels(parts(msg::LedgerPeriodColumns));
    table->setRowCount(static_cast<int>(periods.size()));
    // The latest period first: that is what one looks for.
    for (int row = 0; row < table->rowCount(); ++row) {
        // Row r shows periods[size - 1 - r]: with three periods, row 0 is periods[2] and row 2 is
        // periods[0].
        const LedgerPeriod& period = periods[periods.size() - 1 - static_cast<std::size_t>(row)];
        table->setItem(row, 0, cell(period.period));
        table->setItem(row, 1, amountCell(period.spent, currency));
        table->setItem(row, 2, amountCell(period.won, currency));
        table->setItem(row, 3, amountCell(period.balance(), currency));
    }
}

} // namespace

TicketsPage::TicketsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TicketsPage"));
    setTag(this, kTagProgramText);

    m_fromLabel = new QLabel(this);
    m_fromLabel->setObjectName(QStringLiteral("LedgerFromLabel"));
    m_toLabel = new QLabel(this);
    m_toLabel->setObjectName(QStringLiteral("LedgerToLabel"));
    m_sourceLabel = new QLabel(this);
    m_sourceLabel->setObjectName(QStringLiteral("LedgerSourceLabel"));
    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("LedgerFrom"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("LedgerTo"));
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setDateRange(QDate(1997, 1, 1), QDate(2199, 12, 31));
    }
    // Until the user changes a date, filter() ignores these edits, and showLedger replaces this
    // wide range with the span of the archive's tickets.
    m_from->setDate(QDate(1997, 1, 1));
    m_to->setDate(QDate(2199, 12, 31));
    m_fromLabel->setBuddy(m_from);
    m_toLabel->setBuddy(m_to);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("LedgerSource"));
    m_sourceLabel->setBuddy(m_source);
    m_showDeleted = new QCheckBox(this);
    m_showDeleted->setObjectName(QStringLiteral("LedgerShowDeleted"));

    m_tickets = makeTable(this, QStringLiteral("LedgerTickets"));
    m_months = makeTable(this, QStringLiteral("LedgerMonths"));
    m_years = makeTable(this, QStringLiteral("LedgerYears"));
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    m_chart = new QChartView(chart, this);
    m_chart->setObjectName(QStringLiteral("LedgerChart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(120);
    m_sums = new QTabWidget(this);
    m_sums->setObjectName(QStringLiteral("LedgerSums"));
    // The tabs are chart, months and years, in that order; refreshTexts names them by index 0 to
    // 2.
    m_sums->addTab(m_chart, QString());
    m_sums->addTab(m_months, QString());
    m_sums->addTab(m_years, QString());

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("LedgerTotals"));
    m_totals->setTextFormat(Qt::PlainText);
    m_totals->setWordWrap(true);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("LedgerEmpty"));
    m_empty->setWordWrap(true);
    // Hidden until showLedger finds an unfiltered ledger with no tickets.
    m_empty->hide();

    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("LedgerDelete"));
    m_restore = new QPushButton(this);
    m_restore->setObjectName(QStringLiteral("LedgerRestore"));
    m_export = new QPushButton(this);
    m_export->setObjectName(QStringLiteral("LedgerExport"));
    m_prizes = new QPushButton(this);
    m_prizes->setObjectName(QStringLiteral("LedgerPrizes"));
    m_printLedger = new QPushButton(this);
    m_printLedger->setObjectName(QStringLiteral("LedgerPrint"));
    m_printTicket = new QPushButton(this);
    m_printTicket->setObjectName(QStringLiteral("TicketPrint"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_fromLabel);
    filters->addWidget(m_from);
    filters->addWidget(m_toLabel);
    filters->addWidget(m_to);
    filters->addWidget(m_sourceLabel);
    filters->addWidget(m_source);
    filters->addWidget(m_showDeleted);
    filters->addStretch(1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("LedgerSplit"));
    split->setChildrenCollapsible(false);
    split->addWidget(m_tickets);
    split->addWidget(m_sums);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(m_restore);
    buttons->addWidget(m_printTicket);
    buttons->addStretch(1);
    buttons->addWidget(m_printLedger);
    buttons->addWidget(m_export);
    buttons->addWidget(m_prizes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_empty);
    layout->addWidget(split, 1);
    layout->addWidget(m_totals);
    layout->addLayout(buttons);

    // Every text here is the program's own (refreshTexts), never a language file's caption.
    for (QWidget* child : findChildren<QWidget*>()) {
        setTag(child, kTagProgramText);
    }
    // Runs before any signal is connected, so filling the source box here reaches no slot; m_shown
    // is still empty, so no ledger is drawn.
    refreshTexts();

    // Changes made while m_showing is set are the page's own and raise no filterChanged.
    const auto changed = [this] {
        if (!m_showing) {
            Q_EMIT filterChanged();
        }
    };
    for (QDateEdit* edit : {m_from, m_to}) {
        connect(edit, &QDateEdit::dateChanged, this, [this, changed] {
            // A date the user changes marks the period as set: filter() starts using both dates,
            // and showLedger stops overwriting them.
            if (!m_showing) {
                m_periodSet = true;
            }
            changed();
        });
    }
    connect(m_source, &QComboBox::currentIndexChanged, this, changed);
    connect(m_showDeleted, &QCheckBox::toggled, this, changed);
    connect(m_tickets, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // The buttons only emit requests carrying the selected id; with no selection they do
        // nothing.
        if (const auto id = selectedTicket()) {
            Q_EMIT deleteRequested(*id);
        }
    });
    connect(m_restore, &QPushButton::clicked, this, [this] {
        if (const auto id = selectedTicket()) {
            Q_EMIT restoreRequested(*id);
        }
    });
    connect(m_export, &QPushButton::clicked, this, &TicketsPage::exportRequested);
    connect(m_prizes, &QPushButton::clicked, this, &TicketsPage::prizesRequested);
    connect(m_printLedger, &QPushButton::clicked, this, &TicketsPage::printLedgerRequested);
    connect(m_printTicket, &QPushButton::clicked, this, [this] {
        if (const auto id = selectedTicket()) {
            Q_EMIT printTicketRequested(*id);
        }
    });
    // With nothing selected yet, all three ticket buttons start disabled.
    updateButtons();
}

void TicketsPage::refreshTexts() {
    m_fromLabel->setText(kk::text(msg::LedgerFrom));
    m_toLabel->setText(kk::text(msg::LedgerTo));
    m_sourceLabel->setText(kk::text(msg::LedgerSource));
    m_showDeleted->setText(kk::text(msg::LedgerShowDeleted));
    m_delete->setText(kk::text(msg::LedgerDelete));
    m_restore->setText(kk::text(msg::LedgerRestore));
    m_export->setText(kk::text(msg::LedgerExport));
    m_prizes->setText(kk::text(msg::LedgerPrizes));
    m_printLedger->setText(kk::text(msg::PrintPreviewCaption));
    m_printTicket->setText(kk::text(msg::TicketPrint));
    m_empty->setText(kk::text(msg::LedgerEmpty));
    m_sums->setTabText(0, kk::text(msg::LedgerBalanceChart));
    m_sums->setTabText(1, kk::text(msg::LedgerMonths));
    m_sums->setTabText(2, kk::text(msg::LedgerYears));
    const bool wasShowing = m_showing;
    // Rebuilding the source box emits index changes; m_showing keeps them from becoming
    // filterChanged and is afterwards put back to its earlier value.
    m_showing = true;
    // The choice is kept by index; on the first call the box is empty, at index -1, so 0, all
    // sources, is used.
    const int source = std::max(m_source->currentIndex(), 0);
    m_source->clear();
    m_source->addItem(kk::text(msg::LedgerAllSources));
    // filter() turns entry k into TicketSource(k - 1), so entry 1 must be the enum's value 0,
    // entry 2 its value 1, and so on.
    for (const TicketSource s :
         {TicketSource::Calculation, TicketSource::System, TicketSource::Typed, TicketSource::TipFile}) {
        m_source->addItem(ticketSourceText(s));
    }
    m_source->setCurrentIndex(source);
    m_showing = wasShowing;
    if (m_shown) {
        // A copy, so showLedger's argument is apart from m_shown, which it assigns; the dates
        // passed are the edits' current ones, so a period the user set stays.
        const Ledger shown = *m_shown;
        showLedger(shown, m_currency, m_from->date(), m_to->date());
    }
}

LedgerFilter TicketsPage::filter() const {
    LedgerFilter filter;
    // The dates count only once the user has set them; source index 0 means any source.
    if (m_periodSet) {
        filter.from = m_from->date();
        filter.to = m_to->date();
    }
    if (m_source->currentIndex() > 0) {
        filter.source = static_cast<TicketSource>(m_source->currentIndex() - 1);
    }
    filter.withDeleted = m_showDeleted->isChecked();
    return filter;
}

void TicketsPage::showLedger(const Ledger& ledger, const QString& currency, const QDate& firstDay,
                             const QDate& lastDay) {
    // m_showing stays raised while the page fills itself and drops at the end, so setting the
    // dates below triggers no reload.
    m_showing = true;
    m_shown = ledger;
    m_currency = currency;
    // Before the user picks a period, the edits follow the first and last draw days of the
    // tickets; invalid days, from an archive with no tickets, leave the edits as they are.
    if (!m_periodSet && firstDay.isValid() && lastDay.isValid()) {
        m_from->setDate(firstDay);
        m_to->setDate(lastDay);
    }
    // The selection is saved by id before the rows are replaced and restored by id below, so it
    // follows the ticket when its row moves.
    const std::optional<std::int64_t> selected = selectedTicket();
    m_tickets->setColumnCount(9);
    m_tickets->setHorizontalHeaderLabels(parts(msg::LedgerColumns));
    m_tickets->setRowCount(static_cast<int>(ledger.entries.size()));
    const QLocale locale = textLocale();
    // The latest ticket first.
    for (int row = 0; row < m_tickets->rowCount(); ++row) {
        // Entries are shown last first, the same reversal as fillPeriods.
        const LedgerEntry& entry = ledger.entries[ledger.entries.size() - 1 - static_cast<std::size_t>(row)];
        const Ticket& ticket = entry.ticket;
        auto* id = cell(QString::number(ticket.id), Qt::AlignRight | Qt::AlignVCenter);
        id->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(ticket.id));
        m_tickets->setItem(row, kIdColumn, id);
        m_tickets->setItem(row, 1,
                           cell(locale.toString(dateFromDayNumber(ticket.firstDraw), QLocale::ShortFormat)));
        m_tickets->setItem(
            row, 2,
            cell(QStringLiteral("%1 / %2").arg(entry.drawsChecked).arg(ticket.draws), Qt::AlignCenter));
        m_tickets->setItem(row, 3,
                           cell(QString::number(ticket.rows.size()), Qt::AlignRight | Qt::AlignVCenter));
        m_tickets->setItem(row, 4, cell(ticketSourceText(ticket.source)));
        m_tickets->setItem(row, 5, amountCell(ticket.stake, currency));
        m_tickets->setItem(row, 6, amountCell(entry.won, currency));
        // The net of a ticket is its winnings less its stake, so a ticket that won nothing shows
        // its stake as a negative amount, in red.
        m_tickets->setItem(row, 7, amountCell(entry.won - ticket.stake, currency));
        m_tickets->setItem(
            row, 8,
            cell(ticket.deleted ? QStringLiteral("(%1) %2").arg(kk::text(msg::LedgerDeletedMark), ticket.note)
                                : ticket.note));
        if (ticket.deleted) {
            // Deleted tickets are greyed in every column with the disabled text colour.
            for (int column = 0; column < m_tickets->columnCount(); ++column) {
                m_tickets->item(row, column)
                    ->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            }
        }
        if (selected && *selected == ticket.id) {
            m_tickets->selectRow(row);
        }
    }
    fillPeriods(m_months, ledger.months, currency);
    fillPeriods(m_years, ledger.years, currency);
    showChart(ledger, currency);
    m_totals->setText(kk::text(msg::LedgerTotals)
                          .arg(amountText(ledger.spent, currency), amountText(ledger.won, currency),
                               amountText(ledger.total(), currency)));
    // The empty hint shows only when nothing could have hidden tickets: no set period and all
    // sources. The deleted check box is not considered.
    m_empty->setVisible(ledger.entries.empty() && !m_periodSet && m_source->currentIndex() == 0);
    updateButtons();
    m_showing = false;
}

void TicketsPage::showChart(const Ledger& ledger, const QString& currency) {
    QChart* chart = m_chart->chart();
    // The old series and axes are removed first; removeAxis gives up the chart's ownership, so
    // each axis is deleted here.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // With no balance points the chart stays empty, without axes.
    if (ledger.balance.empty()) {
        return;
    }
    // A step line: the balance holds from one day of money to the next.
    auto* series = new QLineSeries;
    series->setColor(chart::kExpected);
    // Days are placed at noon, inside the axis range that runs from midnight of the first day to
    // 23:59 of the last.
    const auto at = [](const QDate& day) {
        return static_cast<qreal>(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch());
    };
    // Each point adds two samples on the same day, the old balance and then the new one, making
    // vertical steps from a start at 0: balances of -200 and then 300 cents give (d1, 0), (d1,
    // -2), (d2, -2), (d2, 3).
    Cents previous = 0;
    // low and high start at 0, so the money axis always includes zero.
    double low = 0;
    double high = 0;
    for (const BalancePoint& point : ledger.balance) {
        series->append(at(point.day), static_cast<qreal>(previous) / 100.0);
        series->append(at(point.day), static_cast<qreal>(point.balance) / 100.0);
        previous = point.balance;
        low = std::min(low, static_cast<double>(point.balance) / 100.0);
        high = std::max(high, static_cast<double>(point.balance) / 100.0);
    }
    chart->addSeries(series);
    auto* days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("MM.yyyy"));
    days->setLabelsFont(font());
    const QDate first = ledger.balance.front().day;
    // At least one day wide, so a single day still gets a range.
    const QDate last = std::max(ledger.balance.back().day, first.addDays(1));
    days->setRange(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59)));
    // About one tick per 30 days, plus one, held between 2 and 7: 95 days give 95 / 30 + 1 = 4
    // ticks.
    days->setTickCount(std::clamp(static_cast<int>(first.daysTo(last) / 30) + 1, 2, 7));
    auto* money = new QValueAxis;
    money->setLabelsFont(font());
    money->setTitleText(currency);
    // The span is at least 1, so a flat balance still gets a step, and the range widens to whole
    // steps: with low -2, high 3 and a step of 1, the axis runs from -2 to 3.
    const double span = std::max(high - low, 1.0);
    const double step = chart::niceStep(span / 5);
    money->setRange(std::floor(low / step) * step, std::ceil(high / step) * step);
    money->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, so one tick always falls on zero.
    money->setTickAnchor(0);
    money->setTickInterval(step);
    money->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(money, Qt::AlignLeft);
    series->attachAxis(days);
    series->attachAxis(money);
}

std::optional<std::int64_t> TicketsPage::selectedTicket() const {
    // Rows are selected whole, so the id cell is among the selected items whenever a row is
    // selected.
    const QList<QTableWidgetItem*> items = m_tickets->selectedItems();
    for (QTableWidgetItem* item : items) {
        if (item->column() == kIdColumn) {
            return item->data(Qt::UserRole).toLongLong();
        }
    }
    return std::nullopt;
}

void TicketsPage::updateButtons() {
    const std::optional<std::int64_t> id = selectedTicket();
    bool deleted = false;
    if (id && m_shown) {
        for (const LedgerEntry& entry : m_shown->entries) {
            // Every entry is scanned and the last one with the id decides; without a shown ledger
            // the ticket counts as not deleted.
            deleted = entry.ticket.id == *id ? entry.ticket.deleted : deleted;
        }
    }
    // Delete is offered only for a ticket that is not deleted, restore only for a deleted one, and
    // print for any selected ticket.
    m_delete->setEnabled(id.has_value() && !deleted);
    m_restore->setEnabled(id.has_value() && deleted);
    m_printTicket->setEnabled(id.has_value());
}

} // namespace kk
