#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kk {

class Reporter;

/// The one error guard of the window: every handler of every page runs its work through run().
/// An exception ends that action with one error box and leaves the window usable; when the
/// action's scans stepped over damaged records, the note `damagedNote` gives is shown once it ends
/// (none when it gives an empty text: the user knows already).
///
/// A larger action (the draw update, the calculation, loading tips, the analysis) calls the
/// throwing operations (TForm1::goToDate, stepDraw) inside its own run(), never the guarded slots,
/// so an error anywhere in it ends the whole action once. Actions nest only through the event
/// loop (a click while a long action lets events run, an activation after a box); each of them
/// is an action of its own and reports its own outcome.
class ActionGuard {
public:
    ActionGuard(Reporter& reporter, std::function<QString()> damagedNote);

    /// Runs one action; false when it ended with an error.
    bool run(const std::function<void()>& action);

    /// Counts damaged records against the running action; ignored outside any action.
    void noteDamagedRecords(int count);

    /// True while an action runs.
    bool running() const { return !m_damaged.empty(); }

private:
    Reporter& m_reporter;
    std::function<QString()> m_damagedNote;
    std::vector<int> m_damaged; ///< damaged records per running action, innermost last
};

} // namespace kk
