// The menu "Sprache/&Language": the nine language handlers, the loader that applies a language
// file to every window, and SpracheSetzen, which applies the stored language on every activation.
#include "ui/MainWindow.h"

#include "app/Folders.h"
#include "base/MessageTable.h"
#include "draws/DrawNavigation.h"
#include "lang/LanguageFiles.h"
#include "ui/LanguageSwitch.h"
#include "ui/SheetOddsPanel.h"
#include "ui/TicketsPage.h"
#include "ui/WheelDialog.h"
#include "ui/NumberDialog.h"
#include "ui/TipPage.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLayout>
#include <QLibraryInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>

#include <algorithm>
#include <cmath>

namespace {

// Qt's own texts (the buttons of question boxes, the file dialogs) in the language of a file code.
QString qtLocaleOf(const QString& code) {
    if (code == QLatin1String("cn")) {
        return QStringLiteral("zh_CN");
    }
    if (code == QLatin1String("in")) {
        return QStringLiteral("hi");
    }
    if (code == QLatin1String("pt")) {
        return QStringLiteral("pt_BR"); // the Portuguese Qt ships
    }
    return code;
}

void useQtTranslations(const QString& code) {
    static QTranslator* installed = nullptr;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale locale(qtLocaleOf(code));
    if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder) ||
        translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        installed = translator.release();
        QCoreApplication::installTranslator(installed);
    }
}

// "Kron_en.txt" -> "en".
QString codeOfLanguageFile(const QString& path) {
    QString name = QFileInfo(path).fileName();
    if (name.startsWith(QLatin1String("Kron_")) && name.endsWith(QLatin1String(".txt"))) {
        return name.mid(5, name.size() - 9);
    }
    return {};
}

} // namespace

void TForm1::buildLanguageMenu(QMenu* menu) {
    kk::setTag(menu->menuAction(), kk::kTagLanguageName);
    for (const kk::Language& language : kk::languages()) {
        auto* item = new QAction(QString::fromUtf8(language.caption), this);
        item->setObjectName(QLatin1String(language.item));
        item->setCheckable(true);
        kk::setTag(item, language.tag);
        const int number = language.number;
        connect(item, &QAction::triggered, this, [this, number] {
            // The nine handlers are alike; each is also callable by name.
            chooseLanguage(number);
        });
        menu->addAction(item);
    }
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QStringLiteral("N1"));
    separator->setVisible(false);
    auto* save = new QAction(QStringLiteral("Datei &speichern"), this);
    save->setObjectName(QStringLiteral("Dateispeichern1"));
    save->setVisible(false);
    menu->addAction(save);
    auto* load = new QAction(QStringLiteral("Datei &laden"), this);
    load->setObjectName(QStringLiteral("DateiLaden1"));
    load->setVisible(false);
    connect(load, &QAction::triggered, this, &TForm1::DateiLaden1Click);
    menu->addAction(load);
}

void TForm1::Deutsch1Click() { chooseLanguage(1); }
void TForm1::Englich1Click() { chooseLanguage(2); }
void TForm1::Spanisch1Click() { chooseLanguage(4); }
void TForm1::Portogiesisch1Click() { chooseLanguage(7); }
void TForm1::Franz1Click() { chooseLanguage(3); }
void TForm1::Italenisch1Click() { chooseLanguage(5); }
void TForm1::Russisch1Click() { chooseLanguage(6); }
void TForm1::N2Click() { chooseLanguage(8); }
void TForm1::HindiClick() { chooseLanguage(9); }

void TForm1::chooseLanguage(int number) {
    const auto language = kk::languageByNumber(number);
    if (!language) {
        return;
    }
    m_languageFileName = kk::languageFilePath(kk::languageFolder(kk::resourceFolder(m_programDir)),
                                              QString::fromLatin1(language->code));
    for (const kk::Language& other : kk::languages()) {
        if (auto* item = findChild<QAction*>(QLatin1String(other.item))) {
            item->setChecked(other.number == number);
        }
    }
    DateiLaden1Click();
    m_state.sprache = number;
}

void TForm1::SpracheSetzen() {
    if (kk::languageByNumber(m_state.sprache)) {
        chooseLanguage(m_state.sprache);
    }
}

QList<QWidget*> TForm1::languageWindows() const {
    QList<QWidget*> windows{const_cast<TForm1*>(this)};
    if (m_numberDialog != nullptr) {
        windows.append(m_numberDialog);
    }
    // Dialogs opened later (the entry dialog, the comparison, the script dialog) while they are open.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog != m_numberDialog && dialog->isVisible() && belongsHere(dialog)) {
            windows.append(dialog);
        }
    }
    return windows;
}

void TForm1::DateiLaden1Click() {
    const QString folder = kk::languageFolder(kk::resourceFolder(m_programDir));
    const QStringList* list = m_languageFiles.lines(kk::listFilePath(folder));
    if (list == nullptr) {
        return;
    }
    bool walked = false;
    if (const QStringList* language = m_languageFiles.lines(m_languageFileName)) {
        const QStringList* messages = m_languageFiles.lines(kk::messageFilePath(m_languageFileName));
        // The windows already show this language unless a file was read afresh.
        if (m_languageFileName != m_appliedLanguageFile || m_languageFiles.reads() != m_appliedReads) {
            if (messages != nullptr) {
                // A short message file leaves the rows it lacks as they are; the memo shows the result.
                kk::setCurrentMessageTable(*messages);
                const QString text = kk::currentMessageTable().join(QLatin1Char('\n'));
                if (text != m_messages->toPlainText()) {
                    m_messages->setPlainText(text);
                }
            }
            kk::applyLanguage(languageWindows(), *list, *language);
            // The desktop puts the program's name after every window's title: the main window's
            // title in this language, which then stands alone on the main window.
            if (!windowTitle().isEmpty()) {
                QGuiApplication::setApplicationDisplayName(windowTitle());
            }
            const QString code = codeOfLanguageFile(m_languageFileName);
            useQtTranslations(code);
            if (const auto language = kk::languageByCode(code)) {
                kk::setTextLocale(QLocale(QString::fromLatin1(language->locale)));
                // Dates, day names and numbers of every control follow the language too, not the
                // system's locale.
                setLocale(kk::textLocale());
            }
            m_appliedLanguageFile = m_languageFileName;
            m_appliedReads = m_languageFiles.reads();
            walked = true;
            // Texts the program writes itself follow the new table and number format: the shown
            // draw's row sum (the file gave its label the bare caption), the chances panel and
            // the systems dialog.
            if (!m_state.sumLine.isEmpty()) {
                m_state.sumLine = kk::sumLine(m_state.Zahl, message(kk::msg::Quersumme));
                m_tipPage->sumLineLabel()->setText(m_state.sumLine);
            }
            m_tipPage->oddsPanel()->refreshTexts();
            m_tipPage->playedButton()->setText(kk::text(kk::msg::SaveAsPlayed));
            m_tipPage->playedButton()->setToolTip(kk::text(kk::msg::SaveAsPlayedHint));
            m_pages->setTabText(m_pages->indexOf(m_ticketsPage), kk::text(kk::msg::TicketsPageTitle));
            m_ticketsPage->refreshTexts();
            // The print captions, in the window and in the dialogs it holds.
            kk::refreshProgramCaptions(this);
            for (kk::WheelDialog* dialog : findChildren<kk::WheelDialog*>()) {
                dialog->refreshTexts();
            }
            // Measured once every text is in the new language, the program's own ones too.
            fitMinimumSizeToLanguage();
        }
    }
    // Tip generation puts this caption back when it ends.
    QPushButton* button = m_tipPage->generateButton();
    if (m_state.calculation == kk::CalculationRun::Idle) {
        m_state.Tippsberechnen = button->text();
    } else if (walked && m_state.calculation == kk::CalculationRun::Running) {
        m_state.Tippsberechnen = button->text();
        button->setText(message(kk::msg::Stoppen));
    }
}

void TForm1::fitMinimumSizeToLanguage() {
    // The fonts follow the window's size, so the room the captions need is measured back at the
    // design's font size: the minimum never grows with the window itself.
    const double scale = std::max(fontScale(), 1.0);
    // The pages not shown never told their layouts that their captions changed.
    for (QWidget* widget : findChildren<QWidget*>()) {
        widget->updateGeometry();
    }
    for (QLayout* layout : findChildren<QLayout*>()) {
        layout->invalidate();
    }
    const QSize needed = minimumSizeHint();
    const QSize atDesignFonts(static_cast<int>(std::ceil(needed.width() / scale)),
                              static_cast<int>(std::ceil(needed.height() / scale)));
    setMinimumSize(m_designMinimum.expandedTo(atDesignFonts));
}

void TForm1::translateNewDialog(QWidget* dialog) {
    if (m_appliedLanguageFile.isEmpty()) {
        return;
    }
    const QString folder = kk::languageFolder(kk::resourceFolder(m_programDir));
    const QStringList* list = m_languageFiles.lines(kk::listFilePath(folder));
    const QStringList* language = m_languageFiles.lines(m_appliedLanguageFile);
    if (list != nullptr && language != nullptr) {
        kk::applyLanguage({dialog}, *list, *language);
    }
}
