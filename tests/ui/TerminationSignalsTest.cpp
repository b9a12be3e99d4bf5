#include "platform/qt/TerminationSignals.h"

#include <QSignalSpy>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <gtest/gtest.h>

// A signal that asks the program to end arrives through the event loop, once per signal, and
// only one instance may own the handlers.
TEST(TerminationSignals, DeliversEachSignalThroughTheEventLoop) {
    kk::TerminationSignals termination;
    QSignalSpy received(&termination, &kk::TerminationSignals::received);
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        ASSERT_EQ(std::raise(number), 0);
    }
    EXPECT_TRUE(received.isEmpty()) << "delivered inside the handler, not by the event loop";
    for (int i = 0; i < 50 && received.size() < 3; ++i) {
        received.wait(100);
    }
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[0][0].toInt(), SIGTERM);
    EXPECT_EQ(received[1][0].toInt(), SIGHUP);
    EXPECT_EQ(received[2][0].toInt(), SIGINT);
    EXPECT_THROW(kk::TerminationSignals second, std::logic_error);
}

// A flood of signals while the event loop is busy fills the socket pair: the handler must neither
// wait for room (the program would hang inside whatever the signal interrupted) nor change errno
// under the code it interrupted.
TEST(TerminationSignals, AFloodOfSignalsNeitherBlocksNorChangesErrno) {
    kk::TerminationSignals termination;
    QSignalSpy received(&termination, &kk::TerminationSignals::received);
    // Far more than a socket pair holds.
    for (int i = 0; i < 100'000; ++i) {
        errno = ERANGE;
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_EQ(errno, ERANGE) << "after signal " << i;
    }
    received.wait(1000);
    EXPECT_FALSE(received.isEmpty());
    EXPECT_EQ(received[0][0].toInt(), SIGTERM);
}
