#include "ui/ActionGuard.h"

#include "ui/Reporter.h"

#include <QString>

#include <exception>
#include <utility>

namespace kk {

ActionGuard::ActionGuard(Reporter& reporter, std::function<QString()> damagedNote)
    : m_reporter(reporter), m_damagedNote(std::move(damagedNote)) {}

bool ActionGuard::run(const std::function<void()>& action) {
    m_damaged.push_back(0);
    bool succeeded = true;
    QString failure;
    try {
        action();
    } catch (const std::exception& error) {
        succeeded = false;
        failure = QString::fromUtf8(error.what());
    }
    const int damaged = m_damaged.back();
    m_damaged.pop_back();
    // The frame is gone before anything is shown: a box runs the event loop, and what runs there
    // is an action of its own.
    if (!succeeded) {
        m_reporter.error(failure);
    } else if (damaged > 0) {
        if (const QString note = m_damagedNote(); !note.isEmpty()) {
            m_reporter.message(note);
        }
    }
    return succeeded;
}

void ActionGuard::noteDamagedRecords(int count) {
    if (!m_damaged.empty()) {
        m_damaged.back() += count;
    }
}

} // namespace kk
