#pragma once

#include <functional>
#include <vector>

namespace kk {

class Reporter;

/// The one error guard of the window: every handler of every page runs its work through run().
/// An exception ends that action with one error box and leaves the window usable; damaged records
/// that the action's scans stepped over are reported once, with the box "Fehler", when it ends.
///
/// A larger action (the draw update, the calculation, loading tips, the analysis) calls the
/// throwing operations (TForm1::goToDate, stepDraw) inside its own run(), never the guarded slots,
/// so an error anywhere in it ends the whole action once. Actions nest only through the event
/// loop (a click while a long action lets events run, an activation after a box); each of them
/// is an action of its own and reports its own outcome.
class ActionGuard {
public:
    explicit ActionGuard(Reporter& reporter);

    /// Runs one action; false when it ended with an error.
    bool run(const std::function<void()>& action);

    /// Counts damaged records against the running action; ignored outside any action.
    void noteDamagedRecords(int count);

    /// True while an action runs.
    bool running() const { return !m_damaged.empty(); }

private:
    Reporter& m_reporter;
    std::vector<int> m_damaged; ///< damaged records per running action, innermost last
};

} // namespace kk
