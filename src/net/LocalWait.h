#pragma once

#include <QEventLoop>
#include <QObject>

#include <functional>
#include <optional>

namespace kk {

/// Runs `start`, which ends in one emission of `sender`'s `signal`, and waits for that emission in
/// a local event loop; returns the value it carried. The one way the program waits for a request
/// of its own: a dialog's short request to the service, the cart's address.
template <typename Result, typename Sender, typename Signal>
Result waitForResult(Sender* sender, Signal signal, const std::function<void()>& start,
                     QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    std::optional<Result> result;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&](const Result& value) {
        if (!result) {
            result = value;
        }
        loop.quit();
    });
    start();
    if (!result) {
        loop.exec(flags);
    }
    return result.value_or(Result{});
}

} // namespace kk
