#pragma once

#include "platform/Platform.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kk::test {

/// A scripted desktop for tests. Answers come from queues filled beforehand; every call is
/// recorded so a test can check what the user would have seen. A question without a queued
/// answer fails the running test instead of blocking on a dialog.
class FakePlatform : public Platform {
public:
    struct Message {
        QString text;
        QString title;
        bool operator==(const Message&) const = default;
    };
    struct Input {
        QString title;
        QString prompt;
        QString value;
    };
    struct ProgramStart {
        QString program;
        QStringList arguments;
        bool operator==(const ProgramStart&) const = default;
    };

    // Scripting.
    void setToday(const QDate& date) { m_today = date; }
    void queueYesNo(bool answer) { m_yesNo.push_back(answer); }
    /// The value the next input box returns; no value means the user cancels.
    void queueInput(std::optional<QString> answer) { m_inputs.push_back(std::move(answer)); }
    /// The next open dialog's choice; an empty name means the user cancels.
    void queueOpenFileName(const QString& path) { m_openNames.push_back(path); }
    void queueSaveFileName(const QString& path) { m_saveNames.push_back(path); }
    /// What openUrl, openDocument and startProgram report back (true unless changed).
    void setOpenSucceeds(bool succeeds) { m_openSucceeds = succeeds; }
    void setNotifySucceeds(bool succeeds) { m_notifySucceeds = succeeds; }

    /// Runs while a dialog is open, as the user or the desktop might act meanwhile (copy a file
    /// in, activate the main window). It gets the dialog's kind ("message", "error", "question",
    /// "input", "open", "save") and its text or title. It stays set until replaced.
    void whileDialogOpen(std::function<void(const QString& kind, const QString& text)> hook) {
        m_dialogHook = std::move(hook);
    }

    /// What every dialog without a queued answer gets, instead of failing the test: for a test
    /// that drives every action of a window without knowing which dialogs each one opens.
    struct StandingAnswers {
        bool yes = true;
        std::optional<QString> input; ///< no value: input boxes are cancelled
        QString openName;             ///< empty: open dialogs are cancelled
        QString saveName;             ///< empty: save dialogs are cancelled
    };
    void answerUnscripted(std::optional<StandingAnswers> answers) { m_standing = std::move(answers); }

    /// True when every queued answer has been used.
    bool allAnswersUsed() const;
    /// Forgets every recorded call (queued answers stay).
    void clearRecords();

    // What the program asked for, in order.
    std::vector<Message> messages;
    QStringList errors;
    std::vector<Message> questions;
    int removals = 0; ///< questions asked before removing something, with No as the default
    std::vector<Input> inputs;
    std::vector<FileDialogOptions> openDialogs;
    std::vector<FileDialogOptions> saveDialogs;
    QList<QUrl> urls;
    QStringList documents;
    std::vector<ProgramStart> programs;
    QStringList sounds;
    std::vector<Message> notifications; ///< {text, title}

    void showMessage(const QString& text, const QString& title = {}) override;
    void showError(const QString& text) override;
    bool askYesNo(const QString& text, const QString& title) override;
    /// Recorded and answered as a question; also counted in `removals`.
    bool confirmRemoval(const QString& text, const QString& title) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& value) override;
    QString openFileName(const FileDialogOptions& options) override;
    QString saveFileName(const FileDialogOptions& options) override;
    bool openUrl(const QUrl& url) override;
    bool openDocument(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void playSound(const QString& wavPath) override;
    QDate today() const override { return m_today; }
    /// Recorded; returns what setNotifySucceeds set (true unless changed).
    bool notify(const QString& title, const QString& text) override;

private:
    void dialogOpen(const QString& kind, const QString& text);

    std::function<void(const QString&, const QString&)> m_dialogHook;
    // A fixed day, so nothing a test checks depends on when it runs.
    QDate m_today{2017, 1, 20};
    std::deque<bool> m_yesNo;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_openNames;
    std::deque<QString> m_saveNames;
    bool m_openSucceeds = true;
    bool m_notifySucceeds = true;
    std::optional<StandingAnswers> m_standing;
};

} // namespace kk::test
