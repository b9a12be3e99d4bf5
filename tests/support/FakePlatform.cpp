/*
 * Implements the platform calls for tests. Each call first appends its arguments to a public
 * record. Dialogs then run the optional hook through dialogOpen and take answers from per-kind
 * queues in first-in order. When a queue is empty, the standing answers are used if set; otherwise
 * takeAnswer reports a test failure and returns a fallback, so the code under test keeps running.
 * URLs, documents, programs and notifications only record and return the configured success flag.
 */
#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace kk::test {

namespace {

// The next scripted answer; a dialog nobody scripted an answer for fails the test instead of
// blocking it, and gets `fallback`.
template <typename T> T takeAnswer(std::deque<T>& answers, T fallback, const QString& what) {
    if (answers.empty()) {
        // ADD_FAILURE marks the test failed without leaving it, unlike a fatal assertion.
        ADD_FAILURE() << "unanswered " << what.toStdString();
        return fallback;
    }
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

bool FakePlatform::allAnswersUsed() const {
    // Standing answers are not counted: only queued ones must be used up.
    return m_yesNo.empty() && m_inputs.empty() && m_openNames.empty() && m_saveNames.empty();
}

void FakePlatform::clearRecords() {
    // Queued answers, the hook, the standing answers and the success flags are left as they are.
    messages.clear();
    errors.clear();
    questions.clear();
    inputs.clear();
    openDialogs.clear();
    saveDialogs.clear();
    urls.clear();
    documents.clear();
    programs.clear();
    sounds.clear();
    notifications.clear();
}

void FakePlatform::dialogOpen(const QString& kind, const QString& text) {
    if (m_dialogHook) {
        // A copy: the hook may replace itself.
        const auto hook = m_dialogHook;
        hook(kind, text);
    }
}

void FakePlatform::showMessage(const QString& text, const QString& title) {
    messages.push_back({text, title});
    dialogOpen(QStringLiteral("message"), text);
}

void FakePlatform::showError(const QString& text) {
    errors.push_back(text);
    dialogOpen(QStringLiteral("error"), text);
}

bool FakePlatform::askYesNo(const QString& text, const QString& title) {
    questions.push_back({text, title});
    dialogOpen(QStringLiteral("question"), text);
    // A queued answer comes before the standing one, which applies only once the queue is empty.
    if (m_yesNo.empty() && m_standing) {
        return m_standing->yes;
    }
    // An unscripted question is answered No.
    return takeAnswer(m_yesNo, false, "Yes/No question: " + title + ": " + text);
}

bool FakePlatform::confirmRemoval(const QString& text, const QString& title) {
    // Counted before the question, so a removal whose question goes unanswered still counts.
    ++removals;
    return askYesNo(text, title);
}

std::optional<QString> FakePlatform::inputBox(const QString& title, const QString& prompt,
                                              const QString& value) {
    inputs.push_back({title, prompt, value});
    dialogOpen(QStringLiteral("input"), prompt);
    if (m_inputs.empty() && m_standing) {
        // The standing input may itself be empty, which cancels the box.
        return m_standing->input;
    }
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unanswered input box: " << title.toStdString() << ": " << prompt.toStdString();
        return std::nullopt;
    }
    // Built in place rather than copied: g++ 12 at -O2 warns falsely about copying an optional QString.
    const bool cancelled = !m_inputs.front().has_value();
    // value_or gives an empty string for a cancelled entry, which is then discarded.
    const QString text = m_inputs.front().value_or(QString());
    m_inputs.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return std::make_optional(text);
}

QString FakePlatform::openFileName(const FileDialogOptions& options) {
    openDialogs.push_back(options);
    dialogOpen(QStringLiteral("open"), options.title);
    if (m_openNames.empty() && m_standing) {
        // An empty standing name cancels the dialog, as an empty queued name does.
        return m_standing->openName;
    }
    return takeAnswer(m_openNames, QString(), "open dialog: " + options.title);
}

QString FakePlatform::saveFileName(const FileDialogOptions& options) {
    saveDialogs.push_back(options);
    dialogOpen(QStringLiteral("save"), options.title);
    if (m_saveNames.empty() && m_standing) {
        return m_standing->saveName;
    }
    return takeAnswer(m_saveNames, QString(), "save dialog: " + options.title);
}

bool FakePlatform::openUrl(const QUrl& url) {
    urls.push_back(url);
    // The call is recorded whether or not it is reported as succeeding.
    return m_openSucceeds;
}

bool FakePlatform::openDocument(const QString& path) {
    documents.push_back(path);
    return m_openSucceeds;
}

bool FakePlatform::startProgram(const QString& program, const QStringList& arguments) {
    programs.push_back({program, arguments});
    return m_openSucceeds;
}

void FakePlatform::playSound(const QString& wavPath) {
    sounds.push_back(wavPath);
}

bool FakePlatform::notify(const QString& title, const QString& text) {
    // Stored text first, title second, the reverse of the parameter order.
    notifications.push_back({text, title});
    return m_notifySucceeds;
}

} // namespace kk::test
