#include "ui/BackgroundWork.h"

namespace kk {

namespace {

// More threads than the window ever keeps busy at once (a systems search, a count of the sheet's
// chances and the wait of an action), so none of them queues behind another.
constexpr int kBackgroundThreads = 8;

struct Pool {
    Pool() { threads.setMaxThreadCount(kBackgroundThreads); }
    QThreadPool threads;
};

int besideWaits = 0;

} // namespace

bool waitingBeside() {
    return besideWaits > 0;
}

detail::BesideWait::BesideWait() {
    ++besideWaits;
}

detail::BesideWait::~BesideWait() {
    --besideWaits;
}

QThreadPool& backgroundPool() {
    static Pool pool;
    return pool.threads;
}

} // namespace kk
