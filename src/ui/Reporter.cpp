#include "ui/Reporter.h"

#include "platform/Platform.h"

#include <utility>

namespace kk {

Reporter::Reporter(Platform& platform, std::function<void(const QString&)> showInStatusBar)
    : m_platform(platform), m_status(std::move(showInStatusBar)) {}

void Reporter::message(const QString& text) {
    report(text, false);
}

void Reporter::error(const QString& text) {
    report(text, true);
}

void Reporter::report(const QString& text, bool error) {
    if (m_inActivation) {
        m_activationReported = true;
        if (m_shown.contains(text)) {
            m_status(text);
            return;
        }
    }
    // Remembered before the box opens: closing it activates the window while the box is still
    // on the stack, and that activation must find the text already shown.
    if (!m_shown.contains(text)) {
        m_shown << text;
    }
    if (error) {
        m_platform.showError(text);
    } else {
        m_platform.showMessage(text);
    }
}

Reporter::Activation::Activation(Reporter& reporter) : m_reporter(reporter) {
    m_reporter.m_inActivation = true;
    m_reporter.m_activationReported = false;
}

Reporter::Activation::~Activation() {
    m_reporter.m_inActivation = false;
    if (!m_reporter.m_activationReported) {
        // All is well again: a failure after this is news and gets its box.
        m_reporter.m_shown.clear();
    }
}

} // namespace kk
