#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace kk::test {

bool FakePlatform::allAnswersUsed() const {
    return m_yesNo.empty() && m_inputs.empty() && m_openNames.empty() && m_saveNames.empty();
}

void FakePlatform::clearRecords() {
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
}

void FakePlatform::showMessage(const QString& text, const QString& title) {
    messages.push_back({text, title});
}

void FakePlatform::showError(const QString& text) {
    errors.push_back(text);
}

bool FakePlatform::askYesNo(const QString& text, const QString& title) {
    questions.push_back({text, title});
    if (m_yesNo.empty()) {
        ADD_FAILURE() << "unanswered Yes/No question: " << title.toStdString() << ": " << text.toStdString();
        return false;
    }
    const bool answer = m_yesNo.front();
    m_yesNo.pop_front();
    return answer;
}

std::optional<QString> FakePlatform::inputBox(const QString& title, const QString& prompt,
                                              const QString& value) {
    inputs.push_back({title, prompt, value});
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unanswered input box: " << title.toStdString() << ": " << prompt.toStdString();
        return std::nullopt;
    }
    // Built in place rather than copied: g++ 12 at -O2 warns falsely about copying an optional QString.
    const bool cancelled = !m_inputs.front().has_value();
    const QString text = m_inputs.front().value_or(QString());
    m_inputs.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return std::make_optional(text);
}

QString FakePlatform::openFileName(const FileDialogOptions& options) {
    openDialogs.push_back(options);
    if (m_openNames.empty()) {
        ADD_FAILURE() << "unanswered open dialog: " << options.title.toStdString();
        return {};
    }
    QString name = m_openNames.front();
    m_openNames.pop_front();
    return name;
}

QString FakePlatform::saveFileName(const FileDialogOptions& options) {
    saveDialogs.push_back(options);
    if (m_saveNames.empty()) {
        ADD_FAILURE() << "unanswered save dialog: " << options.title.toStdString();
        return {};
    }
    QString name = m_saveNames.front();
    m_saveNames.pop_front();
    return name;
}

bool FakePlatform::openUrl(const QUrl& url) {
    urls.push_back(url);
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

} // namespace kk::test
