#pragma once

#include "base/FileAccess.h"

#include <QString>

#include <memory>

namespace kk::test {

/// How a FaultyFileOps makes its chosen step fail, as a sick disk does.
enum class WriteFault {
    Open,       ///< the file cannot be created or opened: ENOSPC
    ShortWrite, ///< half the bytes reach the file, then ENOSPC
    Sync,       ///< the sync reports EIO without flushing or syncing anything
    Rename,     ///< the rename fails: EIO
};

/// The file-system layer of the writers with one step made to fail. The steps a writer takes
/// through it of the fault's kind (opens, writes, syncs or renames) are counted from 1, and the
/// one numbered `failAt` fails by `fault`. With a `failAt` past a run's last such step nothing
/// fails: a test raises it until an operation goes through, and so has failed each of its steps in
/// turn.
class FaultyFileOps : public FileOps {
public:
    FaultyFileOps(int failAt, WriteFault fault) : m_failAt(failAt), m_fault(fault) {}

    std::unique_ptr<QIODevice> create(const QString& path) override;
    std::unique_ptr<QIODevice> append(const QString& path) override;
    bool sync(QIODevice& device) override;
    bool renameOver(const QString& from, const QString& to) override;

    /// Whether the fault was injected.
    bool struck() const { return m_struck; }
    /// Steps taken so far.
    int steps() const { return m_steps; }

    /// The system's text for the fault's errno, as the error message must name it.
    static QString causeText(WriteFault fault);

private:
    /// Counts a step of kind `kind`; true when it is the one to fail.
    bool strikes(WriteFault kind);
    std::unique_ptr<QIODevice> open(const QString& path, bool create);

    int m_failAt;
    WriteFault m_fault;
    int m_steps = 0;
    int m_faultSteps = 0;
    bool m_struck = false;
};

} // namespace kk::test
