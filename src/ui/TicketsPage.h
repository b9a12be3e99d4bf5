#pragma once

#include "archive/Ledger.h"

#include <QWidget>

#include <optional>

class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace kk {

/// The page "Meine Tipps": every played ticket with what it cost and won, the sums of the months
/// and years, the balance over time as a chart, a filter by period and source. It shows a Ledger
/// value the window makes from the archive and tells the window what the user asks for.
class TicketsPage : public QWidget {
    Q_OBJECT
public:
    explicit TicketsPage(QWidget* parent = nullptr);

    /// The filter the controls describe.
    LedgerFilter filter() const;
    /// Shows `ledger`, amounts with `currency`. The period follows the tickets' days until the user
    /// sets it.
    void showLedger(const Ledger& ledger, const QString& currency, const QDate& firstDay,
                    const QDate& lastDay);
    /// The id of the selected ticket, if one is.
    std::optional<std::int64_t> selectedTicket() const;
    /// Writes the page's texts again in the language in force.
    void refreshTexts();

    QTableWidget* ticketTable() const { return m_tickets; }
    QLabel* totalsLabel() const { return m_totals; }
    QChartView* chartView() const { return m_chart; }

Q_SIGNALS:
    void filterChanged();
    void deleteRequested(std::int64_t id);
    void restoreRequested(std::int64_t id);
    void exportRequested();
    void prizesRequested();
    void printLedgerRequested();
    void printTicketRequested(std::int64_t id);

private:
    void showChart(const Ledger& ledger, const QString& currency);
    void updateButtons();

    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;
    QLabel* m_sourceLabel = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_source = nullptr;
    QCheckBox* m_showDeleted = nullptr;
    QTableWidget* m_tickets = nullptr;
    QTabWidget* m_sums = nullptr;
    QTableWidget* m_months = nullptr;
    QTableWidget* m_years = nullptr;
    QChartView* m_chart = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_prizes = nullptr;
    QPushButton* m_printLedger = nullptr;
    QPushButton* m_printTicket = nullptr;
    bool m_periodSet = false;
    bool m_showing = false;
    std::optional<Ledger> m_shown;
    QString m_currency;
};

} // namespace kk
