// The last-resort net of the window program: an exception that a handler let through ends that
// event, is told, and leaves the program running.
#include "ui/GuardedApplication.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(LastResort, AnExceptionThatEscapesAHandlerIsToldAndTheProgramGoesOn) {
    auto* app = qobject_cast<kk::GuardedApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr) << "the tests run with the program's application object";
    QStringList told;
    app->setLastResort([&told](const QString& text) { told << text; });

    QTimer::singleShot(0, [] { throw std::runtime_error("Die Ziehungsdatenbank ist ein Ordner"); });
    bool after = false;
    QTimer::singleShot(10, [&after] { after = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return after && !told.isEmpty(); }, 5000));
    EXPECT_TRUE(after) << "the events after the failed one still run";
    EXPECT_EQ(told, QStringList{QStringLiteral("Die Ziehungsdatenbank ist ein Ordner")});
    app->setLastResort({});
}
