#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace kk {

/// The threads the window hands its work to: a pool of its own, so that a long search on one of
/// them never keeps a short wait (for the database lock, say) from starting.
QThreadPool& backgroundPool();

/// True while the window's thread waits in awaitBeside: whatever would start an action of its own
/// then (an activation) waits until it has ended.
bool waitingBeside();

namespace detail {
/// Counts the waits of awaitBeside on the window's thread.
class BesideWait {
public:
    BesideWait();
    ~BesideWait();
    BesideWait(const BesideWait&) = delete;
    BesideWait& operator=(const BesideWait&) = delete;
};
} // namespace detail

/// Runs `work` beside the window's thread and waits for it in a local event loop: the window
/// repaints and its timers run meanwhile, while the user's clicks and keys wait until the work has
/// ended, so no second action starts beside it. Returns what `work` returned; what it threw is
/// thrown here. The one way the window waits for work that may take longer than a frame (a lock
/// another program holds, a comparison with chance).
template <typename Work> auto awaitBeside(Work&& work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    QFuture<void> future = QtConcurrent::run(&backgroundPool(), [&work, &failure, &result] {
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
            } else {
                result.emplace(work());
            }
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (!future.isFinished()) {
        const detail::BesideWait waiting;
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    future.waitForFinished();
    if (failure) {
        std::rethrow_exception(failure);
    }
    if constexpr (!std::is_void_v<Result>) {
        return std::move(*result);
    }
}

/// One piece of work that runs beside the window's thread while the window goes on: `done` gets
/// its result on the window's thread, as a queued call to `owner`. The owner holds the task as a
/// member, and the task waits for the work when it goes: whatever the work reaches stays alive
/// until it has ended, and a result queued for an owner that has gone is dropped with it.
class BackgroundTask {
public:
    BackgroundTask() = default;
    ~BackgroundTask() { wait(); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    /// Starts `work` (after the previous work has ended); `work` must not throw.
    template <typename Work, typename Done> void start(QObject* owner, Work work, Done done) {
        wait();
        m_future =
            QtConcurrent::run(&backgroundPool(), [owner, work = std::move(work), done = std::move(done)] {
                auto result = work();
                QMetaObject::invokeMethod(
                    owner, [done, result = std::move(result)]() mutable { done(std::move(result)); },
                    Qt::QueuedConnection);
            });
    }

    /// Waits until the work has ended (its result may still be queued).
    void wait() { m_future.waitForFinished(); }

private:
    QFuture<void> m_future;
};

} // namespace kk
