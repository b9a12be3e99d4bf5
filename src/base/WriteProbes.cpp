#include "base/WriteProbes.h"

#ifdef KK_PROBES

#include <QByteArray>
#include <QFileInfo>

#include <array>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace kk::probe {

namespace {

constexpr std::array<std::string_view, 3> kPhases{"before", "during", "after"};
constexpr std::array<std::string_view, 4> kFaults{"open", "short-write", "sync", "rename"};

// "NAME:N" of an environment variable whose NAME is one of `names`: the index of the name and N.
template <std::size_t Size>
std::pair<int, long> chosen(const char* variable, const std::array<std::string_view, Size>& names) {
    const char* value = std::getenv(variable);
    if (value == nullptr) {
        return {-1, 0};
    }
    const std::string_view text(value);
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return {-1, 0};
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text.substr(0, colon) == names[i]) {
            return {static_cast<int>(i), std::atol(value + colon + 1)};
        }
    }
    return {-1, 0};
}

struct State {
    std::mutex mutex;
    int journal = -1;
    std::pair<int, long> stop = chosen("KK_PROBE_STOP", kPhases);
    std::pair<int, long> fail = chosen("KK_PROBE_FAIL", kFaults);
    long writes = 0;
    std::array<long, 4> faultSteps{};

    State() {
        if (const char* path = std::getenv("KK_PROBE_JOURNAL")) {
            journal = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        }
    }
};

State& state() {
    static State instance;
    return instance;
}

// One line, written in one call, so the lines of two programs sharing a journal never mix.
void writeLine(State& s, const QByteArray& line) {
    if (s.journal >= 0) {
        const QByteArray whole = line + '\n';
        [[maybe_unused]] const ssize_t written = ::write(s.journal, whole.constData(), whole.size());
    }
}

// The file's one name, whatever name or link it was reached by; a file that is gone by its folder's.
QByteArray absolute(const QString& path) {
    const QFileInfo file(path);
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty()) {
        return canonical.toUtf8();
    }
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? file.absoluteFilePath() : folder + QLatin1Char('/') + file.fileName())
        .toUtf8();
}

} // namespace

void journal(const char* event, const QString& path, qint64 offset, QByteArrayView bytes) {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    QByteArray line = QByteArray(event) + '\t' + absolute(path);
    if (offset >= 0) {
        line += '\t' + QByteArray::number(offset) + '\t' + bytes.toByteArray().toHex();
    }
    writeLine(s, line);
}

void journal(const char* event, const QString& from, const QString& to) {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    writeLine(s, QByteArray(event) + '\t' + absolute(from) + '\t' + absolute(to));
}

void reach(Phase phase) {
    State& s = state();
    bool stop = false;
    {
        const std::lock_guard lock(s.mutex);
        if (phase == Phase::Before) {
            ++s.writes;
        }
        stop = s.stop.first == static_cast<int>(phase) && s.stop.second == s.writes;
        if (stop) {
            writeLine(s, "stop\t" + QByteArray(kPhases[static_cast<std::size_t>(phase)].data()) + '\t' +
                             QByteArray::number(s.writes));
        }
    }
    if (stop) {
        std::raise(SIGSTOP);
    }
}

bool strikes(Fault fault) {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    const auto index = static_cast<std::size_t>(fault);
    if (s.fail.first != static_cast<int>(index) || ++s.faultSteps[index] != s.fail.second) {
        return false;
    }
    writeLine(s, "fault\t" + QByteArray(kFaults[index].data()));
    return true;
}

} // namespace kk::probe

#endif
