#include "ui/GuardedApplication.h"

#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // The windows are driven without a screen; a caller may still choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    // The program's own application object, with its last-resort net.
    kk::GuardedApplication app(argc, argv);
    // Weekday names in draw lines come from the locale; pin it so the texts are stable.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return RUN_ALL_TESTS();
}
