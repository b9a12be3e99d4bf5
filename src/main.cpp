#include "app/Settings.h"
#include "platform/qt/KeychainSecretStore.h"
#include "platform/qt/QtPlatform.h"
#include "ui/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmar"));
    QApplication::setApplicationName(QStringLiteral("Kronkugel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmars Kronkugel"));

    kk::QtPlatform platform;
    kk::Settings settings;
    // The portal password of the script hand-over lives in the desktop's secret store.
    kk::KeychainSecretStore secrets;
    TForm1 window(platform, settings, QCoreApplication::applicationDirPath());
    platform.setParentWindow(&window);
    window.setSecretStore(secrets);
    window.show();
    return QApplication::exec();
}
