// Work the window hands beside its own thread: where it runs, what comes back, and what the
// window does while it waits.
#include "ui/BackgroundWork.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace kk::test {
namespace {

TEST(BackgroundWork, AwaitedWorkRunsBesideTheWindowWhoseTimersRunMeanwhile) {
    std::atomic<bool> release = false;
    bool waiting = false;
    // A timer of the window's thread fires while the work runs, and lets it end: a window that
    // waited on its own thread would wait for ever.
    QTimer::singleShot(50, [&] {
        waiting = waitingBeside();
        release = true;
    });
    const QThread* ranOn = awaitBeside([&] {
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return QThread::currentThread();
    });
    EXPECT_NE(ranOn, QThread::currentThread());
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(waitingBeside());
}

TEST(BackgroundWork, WhatTheWorkThrowsIsThrownOnTheWindowsThread) {
    EXPECT_THROW(awaitBeside([]() -> int { throw std::runtime_error("Die Datenbank ist gesperrt"); }),
                 std::runtime_error);
    int ran = 0;
    awaitBeside([&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
}

TEST(BackgroundWork, ATaskHandsItsResultToItsOwnerOnTheWindowsThreadAndWaitsWhenItGoes) {
    QObject owner;
    std::optional<int> got;
    const QThread* doneOn = nullptr;
    const QThread* ranOn = nullptr;
    {
        BackgroundTask task;
        task.start(
            &owner,
            [&ranOn] {
                ranOn = QThread::currentThread();
                return 42;
            },
            [&](int value) {
                got = value;
                doneOn = QThread::currentThread();
            });
        EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
    }
    EXPECT_EQ(got, 42);
    EXPECT_EQ(doneOn, QThread::currentThread());
    EXPECT_NE(ranOn, QThread::currentThread());

    // An owner that goes while the work runs waits for it; the queued result is dropped.
    bool doneAfterwards = false;
    std::atomic<bool> ended = false;
    {
        auto gone = std::make_unique<QObject>();
        BackgroundTask task;
        task.start(
            gone.get(),
            [&ended] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ended = true;
                return 1;
            },
            [&doneAfterwards](int) { doneAfterwards = true; });
        task.wait();
        EXPECT_TRUE(ended);
        gone.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(doneAfterwards);
}

} // namespace
} // namespace kk::test
