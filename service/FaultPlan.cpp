/*
 * Maps each Fault to the name a plan uses and back, through the one table kNames, and reads a plan
 * text into a list of faults. faultName and faultFromName both scan that table from its start.
 * faultNames keeps the table's order. parseFaultPlan first strips comments, then splits the rest
 * into words and looks each one up, stopping at the first word that names no fault.
 */
#include "FaultPlan.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace kk::service {

namespace {

// The order of the entries is the order faultNames returns and the order an error message lists
// them in. Lookups in both directions take the first match, so a repeated name or value would
// reach only its first entry.
constexpr std::array<std::pair<Fault, const char*>, 35> kNames{{
    {Fault::Ok, "ok"},
    {Fault::Status404, "404"},
    {Fault::Status410, "410"},
    {Fault::Status429, "429"},
    {Fault::Status500, "500"},
    {Fault::Status502, "502"},
    {Fault::Status503, "503"},
    {Fault::Close, "close"},
    {Fault::CutClose, "cut-close"},
    {Fault::Cut, "cut"},
    {Fault::Trickle, "trickle"},
    {Fault::Stall, "stall"},
    {Fault::Reset, "reset"},
    {Fault::Duplicate, "dup"},
    {Fault::NoNewline, "nonl"},
    {Fault::Control, "ctrl"},
    {Fault::Long, "long"},
    {Fault::Status100, "100"},
    {Fault::Status201, "201"},
    {Fault::Status204, "204"},
    {Fault::Status206, "206"},
    {Fault::Status301, "301"},
    {Fault::Status304, "304"},
    {Fault::Redirect, "redirect"},
    {Fault::RedirectLoop, "redirect-loop"},
    {Fault::Gzip, "gzip"},
    {Fault::GzipBad, "gzip-bad"},
    {Fault::GzipCut, "gzip-cut"},
    {Fault::GzipBomb, "gzip-bomb"},
    {Fault::BrBad, "br-bad"},
    {Fault::DeflateBad, "deflate-bad"},
    {Fault::Chunked, "chunked"},
    {Fault::ChunkedCut, "chunked-cut"},
    {Fault::ChunkedBad, "chunked-bad"},
    {Fault::ChunkedNoNewline, "chunked-nonl"},
}};

} // namespace

QString faultName(Fault fault) {
    for (const auto& [value, name] : kNames) {
        if (value == fault) {
            return QString::fromLatin1(name);
        }
    }
    // "?" is returned only for a value no entry carries, such as an integer cast to Fault that
    // names no enumerator.
    return QStringLiteral("?");
}

QStringList faultNames() {
    QStringList names;
    for (const auto& entry : kNames) {
        names << QString::fromLatin1(entry.second);
    }
    return names;
}

std::optional<Fault> faultFromName(const QString& name) {
    for (const auto& [value, text] : kNames) {
        // The match is exact and case-sensitive: "OK", " ok" or "Ok" give nullopt.
        if (name == QLatin1String(text)) {
            return value;
        }
    }
    return std::nullopt;
}

std::variant<std::vector<Fault>, QString> parseFaultPlan(const QString& text) {
    static const QRegularExpression comment(QStringLiteral("#[^\n]*"));
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QString plain = text;
    // Comments go before the split, so "404 # then, 500" yields only 404. Both expressions are
    // static and are compiled once.
    plain.remove(comment);
    std::vector<Fault> faults;
    // Empty parts are skipped, so leading or trailing separators add nothing. An empty or
    // all-comment text returns an empty list rather than an error.
    for (const QString& name : plain.split(separators, Qt::SkipEmptyParts)) {
        const std::optional<Fault> fault = faultFromName(name);
        if (!fault) {
            // The message names the first unknown word and every known name, joined in table
            // order.
            return QStringLiteral("unknown fault '%1' (known: %2)")
                .arg(name, faultNames().join(QStringLiteral(", ")));
        }
        faults.push_back(*fault);
    }
    return faults;
}

} // namespace kk::service
