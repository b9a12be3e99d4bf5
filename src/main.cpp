#include "app/Settings.h"
#include "base/Version.h"
#include "platform/qt/KeychainSecretStore.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/TerminationSignals.h"
#include "ui/GuardedApplication.h"
#include "ui/MainWindow.h"
#include "ui/ProgramIcon.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// --version and --help are answered before the application starts, so they need no display.
// Every other argument is left to Qt (-platform, -style, …).
bool answeredFromCommandLine(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kronkugel %s\n", kk::kProgramVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: kronkugel [--version] [--help] [Qt options such as -platform NAME]\n\n"
                        "Velmars Kronkugel: tips for the Kronkugel lottery from the statistics of past draws.\n"
                        "The scripted form of every feature is kronkugel-cli; see man kronkugel-cli.\n");
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (answeredFromCommandLine(argc, argv)) {
        return 0;
    }
    kk::GuardedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmar"));
    QApplication::setApplicationName(QStringLiteral("Kronkugel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmars Kronkugel"));
    QApplication::setApplicationVersion(QLatin1String(kk::kProgramVersion));
    // The icon of every window, and the desktop entry the desktop matches the windows with.
    QApplication::setWindowIcon(kk::programIcon());
    QGuiApplication::setDesktopFileName(QLatin1String(kk::kApplicationId));

    kk::QtPlatform platform;
    kk::Settings settings;
    // The portal password of the script hand-over lives in the desktop's secret store.
    kk::KeychainSecretStore secrets;
    TForm1 window(platform, settings, QCoreApplication::applicationDirPath());
    platform.setParentWindow(&window);
    window.setSecretStore(secrets);
    // What a handler let through ends with a message instead of the program.
    app.setLastResort([&platform](const QString& text) { platform.showError(text); });
    // Asked to end from outside (logout, kill, Ctrl+C): every window closes as if the user closed
    // it, so the settings are written; a running calculation stops first and then closes. Once
    // every window is closed, every event loop ends with the main one: a question still open
    // (a start-up error, say) must not keep a program without windows running.
    kk::TerminationSignals termination;
    QObject::connect(&termination, &kk::TerminationSignals::received, &app, [] {
        QApplication::closeAllWindows();
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::none_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); })) {
            QCoreApplication::quit();
        }
    });
    window.show();
    return QApplication::exec();
}
