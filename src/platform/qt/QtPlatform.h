#pragma once

#include "platform/Platform.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QSoundEffect;
class QSystemTrayIcon;

namespace kk {

/// The desktop as Qt offers it: modal dialogs parented on the main window, the desktop's "open"
/// action, detached programs and asynchronous WAV playback.
class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    /// The window that dialogs are centred on and block. The main window is created after the
    /// platform, so it is handed over once it exists.
    void setParentWindow(QWidget* window);

    void showMessage(const QString& text, const QString& title = {}) override;
    void showError(const QString& text) override;
    bool askYesNo(const QString& text, const QString& title) override;
    bool confirmRemoval(const QString& text, const QString& title) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& value) override;
    QString openFileName(const FileDialogOptions& options) override;
    QString saveFileName(const FileDialogOptions& options) override;
    bool openUrl(const QUrl& url) override;
    bool openDocument(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void playSound(const QString& wavPath) override;
    QDate today() const override;
    bool notify(const QString& title, const QString& text) override;

private:
    QString titleOr(const QString& title) const;
    QString runFileDialog(const FileDialogOptions& options, bool save);

    QPointer<QWidget> m_parent;
    // One effect for the whole program: a new hit restarts the sound instead of layering copies.
    std::unique_ptr<QSoundEffect> m_sound;
    // Made when the first notification is due, and kept so the desktop can show it.
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace kk
