#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kk {

class Platform;

/// Shows what the window has to tell the user: message and error boxes through the platform. It
/// keeps one activation of the main window from repeating a box: every closed box activates the
/// window again, and the activation runs go to date again, which would show the same box again
/// without end (a damaged database, a folder where no database can be created). So during an
/// activation, a text already shown since the last activation that had nothing to report goes to
/// the status bar instead of into a box. Reports of the user's own actions always show a box.
class Reporter {
public:
    Reporter(Platform& platform, std::function<void(const QString&)> showInStatusBar);

    void message(const QString& text);
    void error(const QString& text);

    /// Marks the reports made while it lives as reports of one activation. Activations do not
    /// nest: the window runs one at a time.
    class Activation {
    public:
        explicit Activation(Reporter& reporter);
        ~Activation();
        Activation(const Activation&) = delete;
        Activation& operator=(const Activation&) = delete;

    private:
        Reporter& m_reporter;
    };

private:
    void report(const QString& text, bool error);

    Platform& m_platform;
    std::function<void(const QString&)> m_status;
    QStringList m_shown; ///< texts shown in a box since the last activation without reports
    bool m_inActivation = false;
    bool m_activationReported = false;
};

} // namespace kk
