// The stored settings of the main window: read into the controls and fields at creation, written
// back at close. The schema (app/Settings.cpp) gives the names, kinds, groups and order; this
// file only knows where each value lives in the window.

#include "app/Settings.h"
#include "base/DayNumber.h"
#include "base/MessageTable.h"
#include "platform/Platform.h"
#include "ui/CalculationPage.h"
#include "ui/MainWindow.h"
#include "ui/TipPage.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

void TForm1::loadSettings() {
    m_settings.readGroup('A', [this](const kk::SettingSpec&, const QVariant& value) {
        m_state.LosNr = value.toString();
        m_tipPage->ticketLabel()->setText(m_state.LosNr);
    });

    // The switches go into one options value, shown at once; the radio buttons then come back
    // exactly as stored, even when none of them was checked.
    kk::CalcOptions options = m_calculationPage->options();
    bool languageRead = false;
    const bool groupB = m_settings.readGroup('B', [&](const kk::SettingSpec& s, const QVariant& value) {
        if (s.control == QLatin1String("height")) {
            resize(width(), value.toInt());
        } else if (s.control == QLatin1String("width")) {
            resize(value.toInt(), height());
        } else if (s.control == QLatin1String("sprache")) {
            m_state.sprache = value.toInt();
            languageRead = true;
        } else {
            for (const kk::OptionSwitch& sw : kk::optionSwitches()) {
                if (s.control == QLatin1String(sw.name)) {
                    options.*sw.field = value.toBool();
                }
            }
        }
    });
    // A size stored on a larger screen, or by hand, is fitted to the screen the window opens on.
    if (const QScreen* shownOn = screen()) {
        resize(size().boundedTo(shownOn->availableGeometry().size()));
    }
    m_calculationPage->setOptions(options);
    // A group ended early leaves the language unset (none is applied); nothing stored means 2.
    if (groupB && !languageRead) {
        m_state.sprache = 2;
    }

    // Up to seven hits only while the bonus ball counts, before the spinner is read.
    m_calculationPage->spinner(QStringLiteral("UpDown6"))->setMaximum(kk::upDown6Maximum(options.CheckBox31));

    // The tip boxes are filled while the sheet check is off. The option spinners go into one
    // options value too, so spinners that bound each other take their stored values whatever the
    // order they are read in.
    options = m_calculationPage->options();
    m_settings.readGroup('C', [this, &options](const kk::SettingSpec& s, const QVariant& value) {
        for (const kk::OptionSpinner& sp : kk::optionSpinners()) {
            if (s.control == QLatin1String(sp.name)) {
                options.*sp.field = value.toInt();
                return;
            }
        }
        if (QSpinBox* spinner = m_calculationPage->spinner(s.control)) {
            spinner->setValue(value.toInt());
        } else if (auto* box = m_tipPage->findChild<QLineEdit*>(s.control)) {
            box->setText(value.toString());
        }
    });
    m_calculationPage->setOptions(options);
    m_state.sortieren = true;

    m_settings.readGroup('D', [this](const kk::SettingSpec& s, const QVariant& value) {
        (s.control == QLatin1String("ProxyHostEdit") ? m_proxyHost : m_proxyPort)->setText(value.toString());
    });

    const bool groupE = m_settings.readGroup('E', [this](const kk::SettingSpec&, const QVariant& value) {
        const QDate date = kk::dateFromDayNumber(value.toDouble());
        // A date the picker cannot take is ignored; it keeps its own.
        if (date.isValid() && date >= m_statisticsStart->minimumDate() &&
            date <= m_statisticsStart->maximumDate()) {
            m_statisticsStart->setDate(date);
        }
    });
    if (!groupE) {
        m_statisticsStart->setDate(kk::earliestPickerDate());
    }
}

void TForm1::storeSettings() {
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    // A failure ends the writing; the window closes all the same, and says what was not kept.
    const bool written =
        m_settings.writeValues([this, normal](const kk::SettingSpec& s) -> std::optional<QVariant> {
            if (QAbstractButton* button = m_calculationPage->switchControl(s.control)) {
                return button->isChecked();
            }
            if (QSpinBox* spinner = m_calculationPage->spinner(s.control)) {
                return spinner->value();
            }
            if (s.control == QLatin1String("height") || s.control == QLatin1String("width")) {
                if (!normal) {
                    return std::nullopt;
                }
                return s.control == QLatin1String("height") ? height() : width();
            }
            if (s.control == QLatin1String("sprache")) {
                return m_state.sprache;
            }
            if (s.control == QLatin1String("ProxyHostEdit")) {
                return m_proxyHost->text();
            }
            if (s.control == QLatin1String("ProxyPortEdit")) {
                return m_proxyPort->text();
            }
            if (s.control == QLatin1String("DateTimePicker2")) {
                return kk::dayNumberFromDate(m_statisticsStart->date());
            }
            if (auto* box = m_tipPage->findChild<QLineEdit*>(s.control)) {
                return box->text();
            }
            return std::nullopt;
        });
    if (!written) {
        m_platform.showError(
            kk::text(kk::msg::SettingsNotSaved)
                .arg(QDir::toNativeSeparators(m_settings.fileName()), m_settings.writeProblem()));
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A running calculation is stopped first; the window closes when its end steps have run.
    if (calculationRunning()) {
        m_closeAfterCalculation = true;
        if (m_state.calculation == kk::CalculationRun::Running) {
            Label28Click();
        }
        event->ignore();
        return;
    }
    storeSettings();
    QMainWindow::closeEvent(event);
}
