#include "platform/qt/QtPlatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSoundEffect>

namespace kk {

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

void QtPlatform::setParentWindow(QWidget* window) {
    m_parent = window;
}

QString QtPlatform::titleOr(const QString& title) const {
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

void QtPlatform::showMessage(const QString& text, const QString& title) {
    QMessageBox::information(m_parent, titleOr(title), text);
}

void QtPlatform::showError(const QString& text) {
    QMessageBox::critical(m_parent, titleOr({}), text);
}

bool QtPlatform::askYesNo(const QString& text, const QString& title) {
    return QMessageBox::question(m_parent, titleOr(title), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<QString> QtPlatform::inputBox(const QString& title, const QString& prompt,
                                            const QString& value) {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(m_parent, titleOr(title), prompt, QLineEdit::Normal, value, &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return text;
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

} // namespace kk
