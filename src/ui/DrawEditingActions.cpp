// The database page's commands that change stored draws: entry, deletion, CSV import and export.
#include "ui/MainWindow.h"

#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DrawCsv.h"
#include "draws/DrawEdit.h"
#include "draws/DrawNavigation.h"
#include "platform/Platform.h"
#include "ui/BackgroundWork.h"
#include "ui/DrawEntryDialog.h"
#include "ui/WaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>

namespace {

// The commands that write the database wait for the update's end: both would write the file at
// once. True (with a note in the status bar) when the command must not run now.
bool refusedWhileUpdating(const TForm1& window) {
    if (!window.updateRunning()) {
        return false;
    }
    window.statusPanel2()->setText(kk::text(kk::msg::WaitForUpdateEnd));
    return true;
}

// One line per draw, as the draw line shows it: weekday, date, numbers, KK and KF.
QString drawListText(const std::vector<kk::TZiehung>& draws) {
    QStringList lines;
    for (const kk::TZiehung& record : draws) {
        lines << kk::drawLine(record.Datum, kk::drawNumbers(record), kk::DrawLineStyle::Step, kk::textLocale())
                     .simplified();
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void TForm1::connectDrawEditing() {
    connectButton("BitBtn8", &TForm1::BitBtn8Click);
    connectButton("BitBtn6", &TForm1::BitBtn4Click);
    connectButton("ImportCsvButton", &TForm1::ImportCsvClick);
    connectButton("ExportCsvButton", &TForm1::ExportCsvClick);
}

void TForm1::BitBtn8Click() {
    m_guard.run([this] {
        if (refusedWhileUpdating(*this)) {
            return;
        }
        const QString path = m_state.drawFilePath();
        const kk::TZiehung base = kk::entryBaseRecord(path, kk::dayNumberFromDate(m_targetDate->date()),
                                                      kk::dayNumberFromDate(m_targetDate->minimumDate()));
        // Kept here as well: an activation while the dialog closes runs go to date, which moves
        // aktDatum on.
        const double baseDate = base.Datum;
        m_state.aktDatum = baseDate;
        {
            TForm3 dialog(this);
            dialog.setDraw(base, m_targetDate->date());
            if (dialog.exec() == QDialog::Accepted) {
                const kk::DrawEntry entry = dialog.entry();
                const kk::WaitCursor wait;
                // Another program may hold the database's lock for a while: the window waits beside it.
                kk::awaitBeside([&path, &entry] { return kk::enterDraw(path, entry, QDate::currentDate()); });
            }
        }
        // A date the picker cannot hold leaves it where it is.
        const QDate date = kk::dateFromDayNumber(baseDate);
        if (date.isValid() && date >= m_targetDate->minimumDate() && date <= m_targetDate->maximumDate()) {
            m_targetDate->setDate(date);
        }
        goToDate();
    });
}

void TForm1::BitBtn4Click() {
    m_guard.run([this] {
        if (refusedWhileUpdating(*this)) {
            return;
        }
        // Every draw of the shown date goes; the user sees which before anything is deleted.
        const double day = m_state.Datum1;
        const QString path = m_state.drawFilePath();
        const QString date = kk::dateFromDayNumber(day).toString(QStringLiteral("dd.MM.yyyy"));
        const std::vector<kk::TZiehung> draws = kk::drawsOn(path, day);
        if (draws.empty()) {
            m_statusPanel2->setText(kk::text(kk::msg::NoDrawOnDateNothingDeleted).arg(date));
            return;
        }
        const QString list = drawListText(draws);
        const QString question =
            (draws.size() == 1 ? kk::text(kk::msg::DeleteOneDrawQuestion).arg(date)
                               : kk::text(kk::msg::DeleteDrawsQuestion).arg(draws.size()).arg(date)) +
            QStringLiteral("\n\n") + list;
        if (!m_platform.confirmRemoval(question, kk::text(kk::msg::DeleteDrawTitle))) {
            m_statusPanel2->setText(kk::text(kk::msg::NothingDeleted));
            return;
        }
        // The update may have started while the question was open.
        if (refusedWhileUpdating(*this)) {
            return;
        }
        std::vector<kk::TZiehung> removed;
        {
            const kk::WaitCursor wait;
            // Only the draws the user agreed to: when another program changed that day meanwhile,
            // nothing is deleted and the error says so.
            removed = kk::awaitBeside([&path, day, &draws] { return kk::deleteDrawsOn(path, day, &draws); });
        }
        m_statusPanel2->setText(
            kk::text(kk::msg::DrawsDeleted)
                .arg(drawListText(removed).replace(QLatin1Char('\n'), QStringLiteral("; "))));
        // The picker still names the deleted date: the next later draw is shown, or the last.
        goToDate();
    });
}

void TForm1::ImportCsvClick() {
    m_guard.run([this] {
        if (refusedWhileUpdating(*this)) {
            return;
        }
        kk::FileDialogOptions options;
        options.title = kk::text(kk::msg::ImportCsvTitle);
        options.folder = m_state.Home;
        options.filter = kk::text(kk::msg::CsvFileFilter);
        const QString csvPath = m_platform.openFileName(options);
        // The update may have started while the dialog was open.
        if (csvPath.isEmpty() || refusedWhileUpdating(*this)) {
            return;
        }
        kk::ImportSummary summary;
        {
            const kk::WaitCursor wait;
            summary = kk::awaitBeside([path = m_state.drawFilePath(), &csvPath] {
                return kk::importDrawCsv(path, csvPath, QDate::currentDate());
            });
        }
        m_reporter.message(kk::importSummaryText(summary));
        goToDate();
    });
}

void TForm1::ExportCsvClick() {
    m_guard.run([this] {
        kk::FileDialogOptions options;
        options.title = kk::text(kk::msg::ExportCsvTitle);
        options.folder = m_state.Home;
        options.fileName = QStringLiteral("Kronkugel.csv");
        options.defaultExtension = QStringLiteral("csv");
        options.filter = kk::text(kk::msg::CsvFileFilter);
        const QString csvPath = m_platform.saveFileName(options);
        if (csvPath.isEmpty()) {
            return;
        }
        int written = 0;
        {
            const kk::WaitCursor wait;
            written = kk::awaitBeside(
                [path = m_state.drawFilePath(), &csvPath] { return kk::exportDrawCsv(path, csvPath); });
        }
        m_statusPanel2->setText(kk::text(kk::msg::DrawsExported).arg(written));
    });
}
