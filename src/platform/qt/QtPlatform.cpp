#include "platform/qt/QtPlatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QApplication>
#include <QSoundEffect>
#include <QSystemTrayIcon>

namespace kk {

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

void QtPlatform::setParentWindow(QWidget* window) {
    m_parent = window;
}

QString QtPlatform::titleOr(const QString& title) const {
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

namespace {

/// A message box that shows `text` as it is. What it shows often comes from outside (the draw
/// service's answer, a reason phrase, a file name, an error text); as rich text such a text could
/// put a clickable link or a picture into the box.
QMessageBox::StandardButton runMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                          const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultButton);
    }
    box.exec();
    // Closed without a button (Escape on a box without one for it) answers no button.
    return box.standardButton(box.clickedButton());
}

} // namespace

void QtPlatform::showMessage(const QString& text, const QString& title) {
    runMessageBox(m_parent, QMessageBox::Information, titleOr(title), text, QMessageBox::Ok);
}

void QtPlatform::showError(const QString& text) {
    runMessageBox(m_parent, QMessageBox::Critical, titleOr({}), text, QMessageBox::Ok);
}

bool QtPlatform::askYesNo(const QString& text, const QString& title) {
    return runMessageBox(m_parent, QMessageBox::Question, titleOr(title), text,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtPlatform::confirmRemoval(const QString& text, const QString& title) {
    return runMessageBox(m_parent, QMessageBox::Question, titleOr(title), text, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtPlatform::inputBox(const QString& title, const QString& prompt,
                                            const QString& value) {
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(titleOr(title));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    // The prompt is a text of the message table, which language files may bring.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

QString QtPlatform::runFileDialog(const FileDialogOptions& options, bool save) {
    QFileDialog dialog(m_parent, options.title, options.folder, options.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(options.defaultExtension);
    if (!options.fileName.isEmpty()) {
        dialog.selectFile(options.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtPlatform::openFileName(const FileDialogOptions& options) {
    return runFileDialog(options, false);
}

QString QtPlatform::saveFileName(const FileDialogOptions& options) {
    return runFileDialog(options, true);
}

bool QtPlatform::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool QtPlatform::openDocument(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtPlatform::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void QtPlatform::playSound(const QString& wavPath) {
    // A missing file or a machine without audio output must never disturb the check that asked
    // for the sound, so every failure here stays silent.
    if (!QFileInfo(wavPath).isFile()) {
        return;
    }
    if (!m_sound) {
        m_sound = std::make_unique<QSoundEffect>();
    }
    const QUrl source = QUrl::fromLocalFile(wavPath);
    m_sound->stop();
    if (m_sound->source() != source) {
        m_sound->setSource(source);
    }
    m_sound->play();
}

QDate QtPlatform::today() const {
    return QDate::currentDate();
}

bool QtPlatform::notify(const QString& title, const QString& text) {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) {
        return false;
    }
    if (!m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        if (m_parent) {
            // A click on the message brings the window back.
            QObject::connect(m_tray.get(), &QSystemTrayIcon::messageClicked, m_parent.data(), [window = m_parent] {
                if (window) {
                    window->showNormal();
                    window->activateWindow();
                }
            });
        }
    }
    m_tray->show();
    m_tray->showMessage(title, text, QSystemTrayIcon::Information, 15000);
    return true;
}

} // namespace kk
