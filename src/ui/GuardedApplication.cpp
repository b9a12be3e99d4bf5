#include "ui/GuardedApplication.h"

#include <QTimer>

#include <cstdio>
#include <exception>

namespace kk {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        escaped(QString::fromUtf8(error.what()));
    } catch (...) {
        escaped(QStringLiteral("unknown exception"));
    }
    return false;
}

void GuardedApplication::escaped(const QString& text) {
    std::fprintf(stderr, "kronkugel: an action ended with an error nobody caught: %s\n",
                 text.toLocal8Bit().constData());
    if (m_tell) {
        // Told from the event loop: the box must not open inside the event that failed.
        QTimer::singleShot(0, this, [tell = m_tell, text] { tell(text); });
    }
}

} // namespace kk
