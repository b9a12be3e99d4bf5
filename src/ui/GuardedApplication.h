#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace kk {

/// The application object of the window program with a last-resort net: an exception that a
/// handler let through (every action should run under the window's ActionGuard, so this is a
/// fault of ours) ends that one event, not the program. What it said goes to the handler set by
/// setLastResort(), from the event loop, so the user is told, the data stays and the window lives
/// on. Without a handler the text goes to standard error.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    /// Who tells the user: called once per escaped exception with its text.
    void setLastResort(std::function<void(const QString&)> tell) { m_tell = std::move(tell); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void escaped(const QString& text);

    std::function<void(const QString&)> m_tell;
};

} // namespace kk
