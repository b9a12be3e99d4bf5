#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kk {

/// Options of an open or save file dialog.
struct FileDialogOptions {
    QString title;
    QString folder;           ///< initial folder
    QString fileName;         ///< proposed file name
    QString defaultExtension; ///< appended when the user types a name without one (no dot)
    QString filter;           ///< e.g. "Tipp-Dateien (*.vlt)"
};

/// Everything the program asks of the desktop around it. The window code talks to this
/// interface only, so tests replace it with a scripted fake and never block on a modal dialog.
class Platform {
public:
    virtual ~Platform() = default;

    /// An information box with an OK button.
    virtual void showMessage(const QString& text, const QString& title = {}) = 0;
    /// An error box with an OK button (the report of a failed action).
    virtual void showError(const QString& text) = 0;
    /// A question with the buttons Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    /// The question before something is removed for good: Yes and No, with No the default button,
    /// so a hasty Enter keeps what is there; true for Yes.
    virtual bool confirmRemoval(const QString& text, const QString& title) = 0;
    /// A one-line input box proposing `value`; no value when the user cancels.
    virtual std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                            const QString& value) = 0;
    /// The file chosen in an open dialog; empty when cancelled.
    virtual QString openFileName(const FileDialogOptions& options) = 0;
    /// The file chosen in a save dialog; empty when cancelled.
    virtual QString saveFileName(const FileDialogOptions& options) = 0;
    /// Opens a web address with the desktop's browser; false when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
    /// Opens a local document with the program the desktop associates with it.
    virtual bool openDocument(const QString& path) = 0;
    /// Starts a program with an argument list (no shell in between); false when it did not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    /// Plays a WAV file without waiting for it; a file that cannot be played stays silent.
    virtual void playSound(const QString& wavPath) = 0;
    /// Today's date.
    virtual QDate today() const = 0;
    /// A desktop notification beside the window (the system tray's message); false when the
    /// desktop has no place to show one.
    virtual bool notify(const QString& title, const QString& text) = 0;
};

} // namespace kk
