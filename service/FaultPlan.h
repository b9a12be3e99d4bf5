#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace kk::service {

/// How the answer to one request for a day's draws is spoiled. The transfer faults spoil whatever
/// the day's answer is (its draws, or the 404 of a day without one); the others replace it.
///
/// The redirects of the plan lead to the same address with kkredirect=once or kkredirect=loop
/// added, and close the connection after them. A request that carries one of them uses no fault of the plan:
/// "once" gets the day's answer as it is, "loop" a 302 to its own address again.
enum class Fault {
    Ok,               ///< the answer as it is
    Status404,        ///< 404, as for a day without a draw
    Status410,        ///< 410 Gone
    Status429,        ///< 429 Too Many Requests
    Status500,        ///< 500 Internal Server Error
    Status502,        ///< 502 Bad Gateway
    Status503,        ///< 503 Service Unavailable
    Close,            ///< the whole body, without a length: the close of the connection ends it
    CutClose,         ///< without a length, the body cut inside its last line, then the close
    Cut,              ///< the length of the whole body announced, half of it sent, then the close
    Trickle,          ///< the head at once, then the body one byte every kTrickleMs
    Stall,            ///< the head, then nothing; the connection stays open
    Reset,            ///< the head and half of the body, then the connection is reset (RST)
    Duplicate,        ///< the first line of the body twice
    NoNewline,        ///< the last line without its line break
    Control,          ///< 200 with a terminal escape sequence in the reason phrase and in the body
    Long,             ///< 200 with a line of kLongLineBytes after the draws
    Status100,        ///< an interim 100 Continue, then the answer as it is
    Status201,        ///< 201 Created with the body of the answer as it is
    Status204,        ///< 204 No Content, without a body
    Status206,        ///< 206 Partial Content with the body of the answer as it is (and no Content-Range)
    Status301,        ///< 301 Moved Permanently without a Location: a redirect that cannot be followed
    Status304,        ///< 304 Not Modified, without a body
    Redirect,         ///< 302 Found to the same address with kkredirect=once, answered there; then the close
    RedirectLoop,     ///< 302 Found to the same address with kkredirect=loop, which redirects to itself
    Gzip,             ///< the body gzip-compressed, labelled Content-Encoding: gzip
    GzipBad,          ///< the plain body, labelled Content-Encoding: gzip
    GzipCut,          ///< a gzip header, the body in stored deflate blocks none of them the last, no trailer
    GzipBomb,         ///< in place of the body the gzip of kGzipBombBytes of one byte, Content-Encoding: gzip
    BrBad,            ///< the plain body, labelled Content-Encoding: br
    DeflateBad,       ///< the plain body, labelled Content-Encoding: deflate
    Chunked,          ///< the answer as it is, in small chunks of the chunked transfer coding
    ChunkedCut,       ///< chunked, the body cut inside its last line (as CutClose), then the close
                      ///< without the last chunk
    ChunkedBad,       ///< chunked, one chunk, then a chunk size that is no hex number, then the close
    ChunkedNoNewline, ///< chunked and whole, but the last line without its line break
};

/// The pause between two bytes of a trickled answer.
inline constexpr int kTrickleMs = 1500;
/// The length of the oversized line of Fault::Long: 100 KiB.
inline constexpr qsizetype kLongLineBytes = 100 * 1024;
/// What the body of Fault::GzipBomb expands to: 16 MiB of kGzipBombByte.
inline constexpr qsizetype kGzipBombBytes = 16 * 1024 * 1024;
inline constexpr char kGzipBombByte = '7';
/// The size of the chunks of Fault::Chunked and its kin; the first chunk carries kChunkExtension.
inline constexpr qsizetype kChunkBytes = 7;
inline constexpr char kChunkExtension[] = ";x=1";
/// The escape sequence of Fault::Control: it would retitle a terminal and turn its text red.
inline constexpr char kControlSequence[] = "\x1b]0;pwned\x07\x1b[31m";

/// The name a plan gives the fault: "ok", "404", ..., "cut-close", "dup", "nonl", "ctrl", "long",
/// "100", ..., "redirect-loop", "gzip", "gzip-bad", ..., "chunked-bad".
QString faultName(Fault fault);
/// Every fault name, in the order of the enumeration.
QStringList faultNames();
std::optional<Fault> faultFromName(const QString& name);

/// Reads a fault plan: names separated by commas, blanks or line breaks; a '#' starts a comment
/// that runs to the end of its line. Returns the faults in order, or why the text is no plan.
std::variant<std::vector<Fault>, QString> parseFaultPlan(const QString& text);

} // namespace kk::service
