// The draw update of the main window: the buttons and the menu item that start it, the stop
// button, and what the window shows while it runs and when it ends.
#include "ui/MainWindow.h"

#include "app/Settings.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "draws/DrawFile.h"
#include "draws/DrawNavigation.h"
#include "draws/DrawUpdate.h"
#include "platform/Platform.h"
#include "ui/BackgroundWork.h"
#include "ui/TipPage.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace {

// Row of the message table that the second status panel shows after each answer of the update.
constexpr int kNoWarrantyRow = 45; // "Keine Gewähr für die Richtigkeit der Zahlen!"

} // namespace

// False when no update object exists; the database-writing commands check this before they write
// the file.
bool TForm1::updateRunning() const {
    return m_update && m_update->running();
}

// Called with true once the new update is held in m_update, and with false in updateEnded. The
// start buttons are disabled, and the stop button and progress bar are shown only while an update
// runs.
void TForm1::showUpdateRunning(bool running) {
    findChild<QAbstractButton*>(QStringLiteral("BitBtn1"))->setEnabled(!running);
    m_tipPage->updateButton()->setEnabled(!running);
    findChild<QAbstractButton*>(QStringLiteral("SpeedButton8"))->setVisible(running);
    m_updateProgress->setVisible(running);
}

// The question names the aside file: the database's file name, then .damaged- and today's date as
// yyyyMMdd. Yes moves the file aside and leaves m_damagedAccepted as it was; No sets
// m_damagedAccepted, which the caller then passes into the rebuilt update.
void TForm1::decideAboutDamagedDatabase(const QString& damage) {
    const QString path = m_state.drawFilePath();
    const QDate today = m_platform.today();
    const QString aside =
        QFileInfo(path).fileName() + QStringLiteral(".damaged-") + today.toString(QStringLiteral("yyyyMMdd"));
    // The question tells what the guard's note would: it is not told again.
    m_damageToldFor = path;
    if (m_platform.askYesNo(damage + QStringLiteral("\n\n") +
                                kk::text(kk::msg::DamagedStartQuestion).arg(aside),
                            kk::text(kk::msg::DamagedStartTitle))) {
        const QString moved = kk::awaitBeside([&path, &today] { return kk::putDatabaseAside(path, today); });
        // Once the file is moved, the mark set above no longer holds for this path.
        m_damageToldFor.clear();
        m_statusPanel2->setText(kk::text(kk::msg::DamagedMovedAside).arg(QFileInfo(moved).fileName()));
        return;
    }
    m_damagedAccepted = true;
}

// The note is kept in m_serviceNote as well as shown.
void TForm1::showServiceNote(const QString& note) {
    m_serviceNote = note;
    m_statusPanel2->setText(note);
}

void TForm1::showInternetOptions() {
    m_pages->setCurrentWidget(findChild<QWidget*>(QStringLiteral("TabSheet3")));
    findChild<QLineEdit*>(QStringLiteral("ServiceAddressEdit"))->setFocus();
}

// Control flow: the update is built and prepared, asking about damage first if needed, then
// started. The picker and progress bar are set, its signals are wired, and only then is it stored
// in m_update. A throw before that leaves m_update empty, so a later start is still accepted.
void TForm1::LottoRurarerClick() {
    // One update at a time; a start while one runs is ignored.
    if (m_update) {
        return;
    }
    const QString address = m_settings.serviceAddress().trimmed();
    if (address.isEmpty()) {
        showServiceNote(kk::text(kk::msg::NoDrawServiceSet));
        return;
    }
    m_guard.run([this, &address] {
        kk::UpdateOptions options;
        options.databasePath = m_state.drawFilePath();
        options.serviceAddress = address;
        options.proxy = [this] {
            return kk::ProxySetting{m_proxyHost->text(), m_proxyPort->text()};
        };
        options.today = m_platform.today();
        options.damagedAccepted = m_damagedAccepted;
        auto update = std::make_unique<kk::DrawUpdate>(options);
        // Another program may hold the database's lock for a while: the window waits beside it.
        const auto prepare = [](kk::DrawUpdate& starting) {
            kk::awaitBeside([&starting] { starting.prepare(); });
        };
        // The retry's prepare is outside the try, so a second error leaves the lambda through
        // m_guard.
        try {
            prepare(*update);
        } catch (const kk::DamagedDatabaseError& damaged) {
            // Nothing goes behind damaged records before the user has seen what is wrong.
            decideAboutDamagedDatabase(QString::fromUtf8(damaged.what()));
            options.damagedAccepted = m_damagedAccepted;
            update = std::make_unique<kk::DrawUpdate>(options);
            prepare(*update);
        }
        update->start();

        const std::optional<QDate> last = update->lastStoredDay();
        m_targetDate->setDate(last.value_or(m_targetDate->minimumDate()));
        m_state.aktDatum = kk::dayNumberFromDate(kk::nextDrawDay(m_targetDate->date()));
        // With no day to ask, daysTotal may be 0; the maximum of at least 1 keeps the bar from the
        // busy indicator that a 0..0 range shows.
        m_updateProgress->setRange(0, std::max(1, update->daysTotal()));
        m_updateProgress->setValue(0);

        // The picker follows each day as the update asks for it.
        connect(update.get(), &kk::DrawUpdate::requestStarted, this, [this](const QDate& day) {
            m_targetDate->setDate(day);
            m_statusPanel1->setText(kk::text(kk::msg::LoadingDraw));
        });
        connect(update.get(), &kk::DrawUpdate::answered, this,
                [this](const QDate&, const QString& statusLine) {
                    m_statusPanel1->setText(statusLine);
                    m_statusPanel2->setText(message(kNoWarrantyRow));
                    m_updateProgress->setValue(m_update->daysDone());
                });
        // Datum1 and aktDatum move to each appended draw, so the database page stands on the
        // newest stored draw.
        connect(update.get(), &kk::DrawUpdate::drawAppended, this, [this](const kk::TZiehung& record) {
            m_state.Datum1 = record.Datum;
            m_state.aktDatum = record.Datum;
            showDatabaseDrawLine(
                kk::drawLine(record.Datum, kk::drawNumbers(record), kk::DrawLineStyle::Update, kk::textLocale()));
        });
        // Every end of the update, stop included, arrives here as one summary.
        connect(update.get(), &kk::DrawUpdate::finished, this, &TForm1::updateEnded);
        m_update = std::move(update);
        showUpdateRunning(true);
    });
}

void TForm1::SpeedButton8Click() {
    // The stop button is hidden at once; the update's end still comes through finished.
    findChild<QAbstractButton*>(QStringLiteral("SpeedButton8"))->setVisible(false);
    if (m_update) {
        m_update->stop();
    }
}

void TForm1::updateEnded(const kk::UpdateSummary& summary) {
    // m_update is cleared first, so updateRunning is false before the refresh below runs and no
    // writing command is refused.
    m_update.reset();
    showUpdateRunning(false);
    // The tip page's draw line is set back from m_databaseDrawLine.
    m_tipPage->drawLineLabel()->setText(m_databaseDrawLine);
    // The picker stands on the first day not asked, after the last stored draw, so go to date
    // shows the most recent one.
    if (summary.nextDay.isValid() && summary.nextDay >= m_targetDate->minimumDate()) {
        m_targetDate->setDate(summary.nextDay);
    }
    // NonConforming shows its detail only when it has one; a bad proxy port or a file error shows
    // an error. Unreachable, Completed and Stopped refresh the database page, the number frequency
    // and the complete check.
    switch (summary.end) {
    case kk::UpdateEnd::NonConforming:
        if (!summary.detail.isEmpty()) {
            m_reporter.message(summary.detail);
        }
        break;
    case kk::UpdateEnd::BadProxyPort:
    case kk::UpdateEnd::FileError:
        m_reporter.error(summary.detail);
        break;
    case kk::UpdateEnd::Unreachable:
    case kk::UpdateEnd::Completed:
    case kk::UpdateEnd::Stopped:
        m_guard.run([this] {
            goToDate();
            drawNumberFrequency();
            Komplettcheck();
        });
        if (summary.end == kk::UpdateEnd::Unreachable) {
            showServiceNote(kk::text(kk::msg::DrawServiceUnreachable).arg(summary.detail));
        } else if (summary.end == kk::UpdateEnd::Completed) {
            // What the update did, rather than the status line of its last answer.
            QString done = kk::text(kk::msg::UpdateDatabaseCurrent);
            // Zero appended draws gives the database-current text; one and more have their own
            // wordings, the latter with the count.
            if (summary.appended == 1) {
                done = kk::text(kk::msg::UpdateLoadedOneDraw);
            } else if (summary.appended > 1) {
                done = kk::text(kk::msg::UpdateLoadedDraws).arg(summary.appended);
            }
            m_statusPanel1->setText(done);
        }
        break;
    }
    // Tickets are checked only after the three ends that also refreshed the views.
    if (summary.end == kk::UpdateEnd::Completed || summary.end == kk::UpdateEnd::Stopped ||
        summary.end == kk::UpdateEnd::Unreachable) {
        checkTicketsAfterUpdate();
    }
    // The signal is emitted for every end.
    Q_EMIT drawUpdateFinished(summary);
}
