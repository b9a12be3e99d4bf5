#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace kk::service {

/// How the answer to one request for a day's draws is spoiled. The transfer faults spoil whatever
/// the day's answer is (its draws, or the 404 of a day without one); the others replace it.
enum class Fault {
    Ok,        ///< the answer as it is
    Status404, ///< 404, as for a day without a draw
    Status410, ///< 410 Gone
    Status429, ///< 429 Too Many Requests
    Status500, ///< 500 Internal Server Error
    Status502, ///< 502 Bad Gateway
    Status503, ///< 503 Service Unavailable
    Close,     ///< the whole body, without a length: the close of the connection ends it
    CutClose,  ///< without a length, the body cut inside its last line, then the close
    Cut,       ///< the length of the whole body announced, half of it sent, then the close
    Trickle,   ///< the head at once, then the body one byte every kTrickleMs
    Stall,     ///< the head, then nothing; the connection stays open
    Reset,     ///< the head and half of the body, then the connection is reset (RST)
    Duplicate, ///< the first line of the body twice
    NoNewline, ///< the last line without its line break
    Control,   ///< 200 with a terminal escape sequence in the reason phrase and in the body
    Long,      ///< 200 with a line of kLongLineBytes after the draws
};

/// The pause between two bytes of a trickled answer.
inline constexpr int kTrickleMs = 1500;
/// The length of the oversized line of Fault::Long: 100 KiB.
inline constexpr qsizetype kLongLineBytes = 100 * 1024;
/// The escape sequence of Fault::Control: it would retitle a terminal and turn its text red.
inline constexpr char kControlSequence[] = "\x1b]0;pwned\x07\x1b[31m";

/// The name a plan gives the fault: "ok", "404", ..., "cut-close", "dup", "nonl", "ctrl", "long".
QString faultName(Fault fault);
/// Every fault name, in the order of the enumeration.
QStringList faultNames();
std::optional<Fault> faultFromName(const QString& name);

/// Reads a fault plan: names separated by commas, blanks or line breaks; a '#' starts a comment
/// that runs to the end of its line. Returns the faults in order, or why the text is no plan.
std::variant<std::vector<Fault>, QString> parseFaultPlan(const QString& text);

} // namespace kk::service
