// kronkugel-service: the maker's web service, played locally. It serves the draws of each day,
// the cart address and click scripts on the loopback address unless told otherwise.

#include "MakerService.h"
#include "base/Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <variant>

namespace {

// A single stream on stderr is shared by every diagnostic and the request log. Being static, it is
// built on first use and keeps its buffer between calls.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Qt::endl flushes before exit. main passes 2 for bad command-line use, and 1 for files, the
// archive or listening that fail.
[[noreturn]] void fail(int status, const QString& text) {
    err() << "kronkugel-service: " << text << Qt::endl;
    std::exit(status);
}

// Decimal digits only, up to `highest`.
std::optional<qulonglong> number(const QString& text, qulonglong highest) {
    // Only ASCII digits pass, so signs, blanks and digits of other scripts are refused before
    // conversion. 20 characters is the length of the largest 64-bit unsigned value, so a longer
    // text cannot fit.
    if (text.isEmpty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; })) {
        return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // toULongLong clears ok when a 20-digit text overflows. With highest 65535, "65536" gives
    // nullopt and "0" gives 0.
    return ok && value <= highest ? std::optional(value) : std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kronkugel-service"));
    QCoreApplication::setApplicationVersion(QLatin1String(kk::kProgramVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the draws of each day, the cart address and click scripts as the maker's web "
                       "service does.\nEach request is logged on standard error. Stop it with Ctrl+C."));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                        QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one (default 8490)."),
        QStringLiteral("N"), QStringLiteral("8490"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the made-up draw history (default 1)."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption archiveOption(
        QStringLiteral("archive"),
        QStringLiteral("Serve the draws of this CSV file instead of a made-up history."),
        QStringLiteral("FILE"));
    const QCommandLineOption scriptsOption(
        QStringLiteral("scripts"), QStringLiteral("Folder whose NAME.txt files are served under /scripts/."),
        QStringLiteral("DIR"));
    const QCommandLineOption faultsOption(
        QStringLiteral("faults"),
        QStringLiteral(
            "Spoil the answers to the requests for a day's draws in turn, one fault each, named "
            "in PLAN separated by commas; then answer normally. Faults: ok, 404, 410, 429, 500, "
            "502, 503 (that status), close (no length, the close ends the body), cut-close (no "
            "length, the body cut inside its last line), cut (half the announced body, then "
            "close), trickle (a byte every 1.5 s), stall (the head, then nothing), reset (half "
            "the body, then RST), dup (the first line twice), nonl (no final line break), ctrl "
            "(terminal escapes in reason and body), long (a 100 KiB line), 100 (an interim 100 Continue "
            "first), 201, 206 (that status, the body kept), 204, 304 (that status, no body), 301 "
            "(no Location), redirect (302 to the same address, answered there), redirect-loop "
            "(302 to an address that redirects to itself), gzip (the body gzipped), gzip-bad, "
            "br-bad, deflate-bad (the plain body labelled gzip, br, deflate), gzip-cut (gzip "
            "without its end), gzip-bomb (a gzip that expands to 16 MiB), chunked (the answer in "
            "small chunks), chunked-cut (the chunks of the body cut inside its last line, then close), "
            "chunked-bad (a chunk size "
            "that is not hex), chunked-nonl (chunked and whole, the last line without its line break)."),
        QStringLiteral("PLAN"));
    const QCommandLineOption faultFileOption(
        QStringLiteral("fault-file"),
        QStringLiteral("Read the fault plan from FILE: names separated by commas, blanks or lines; '#' "
                       "starts a comment."),
        QStringLiteral("FILE"));
    const QCommandLineOption trickleOption(
        QStringLiteral("trickle-ms"),
        QStringLiteral("The pause between two bytes of a trickled answer, in milliseconds (default 1500)."),
        QStringLiteral("N"), QString::number(kk::service::kTrickleMs));
    parser.addOptions({bindOption, portOption, seedOption, archiveOption, scriptsOption, faultsOption,
                       faultFileOption, trickleOption});
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();

    // parse is used rather than process, so parse errors go through fail with the program prefix
    // and status 2. showHelp and showVersion exit on their own.
    if (!parser.parse(QCoreApplication::arguments())) {
        fail(2, parser.errorText());
    }
    if (parser.isSet(helpOption)) {
        parser.showHelp(0);
    }
    if (parser.isSet(versionOption)) {
        parser.showVersion();
    }
    if (!parser.positionalArguments().isEmpty()) {
        fail(2, QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    }

    kk::service::ServiceOptions options;
    const QString bind = parser.value(bindOption);
    // "localhost" is mapped by hand because the string constructor takes numeric addresses only.
    // Text it cannot read gives a null address, which is caught next.
    options.bind =
        bind == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(bind);
    if (options.bind.isNull()) {
        fail(2, QStringLiteral("'--bind' needs an IP address, not '%1'").arg(bind));
    }
    // The limit of 65535 keeps the cast below lossless; 0 is allowed and lets listen pick a free
    // port.
    const auto port = number(parser.value(portOption), std::numeric_limits<quint16>::max());
    if (!port) {
        fail(2, QStringLiteral("'--port' needs a number 0..65535, not '%1'").arg(parser.value(portOption)));
    }
    options.port = static_cast<quint16>(*port);
    const auto seed = number(parser.value(seedOption), std::numeric_limits<std::uint32_t>::max());
    if (!seed) {
        fail(2,
             QStringLiteral("'--seed' needs a number 0..4294967295, not '%1'").arg(parser.value(seedOption)));
    }
    options.seed = static_cast<std::uint32_t>(*seed);
    // Zero is refused separately, so the accepted range is 1..60000.
    const auto trickle = number(parser.value(trickleOption), 60000);
    if (!trickle || *trickle == 0) {
        fail(2, QStringLiteral("'--trickle-ms' needs a number 1..60000, not '%1'")
                    .arg(parser.value(trickleOption)));
    }
    options.trickleMs = static_cast<int>(*trickle);
    options.archive = parser.value(archiveOption);
    options.scripts = parser.value(scriptsOption);
    // The check runs only when the option is given. A file that is not a folder exits with status
    // 1, like other file problems.
    if (parser.isSet(scriptsOption) && !QFileInfo(options.scripts).isDir()) {
        fail(1, QStringLiteral("the scripts folder \"%1\" is no folder").arg(options.scripts));
    }

    // The two sources of a plan exclude each other, so only one text reaches parseFaultPlan.
    if (parser.isSet(faultsOption) && parser.isSet(faultFileOption)) {
        fail(2, QStringLiteral("choose one of '--faults' and '--fault-file'"));
    }
    QString plan = parser.value(faultsOption);
    if (parser.isSet(faultFileOption)) {
        QFile file(parser.value(faultFileOption));
        if (!file.open(QIODevice::ReadOnly)) {
            fail(1, QStringLiteral("the fault file \"%1\" cannot be read: %2")
                        .arg(file.fileName(), file.errorString()));
        }
        // The whole file is read as UTF-8 and parsed exactly like the text of '--faults'.
        plan = QString::fromUtf8(file.readAll());
    }
    // The variant holds either an error text or the list of faults. The error is prefixed with
    // '--faults' even when it came from the fault file.
    auto faults = kk::service::parseFaultPlan(plan);
    if (const QString* error = std::get_if<QString>(&faults)) {
        fail(2, QStringLiteral("'--faults': %1").arg(*error));
    }
    options.faults = std::move(std::get<std::vector<kk::service::Fault>>(faults));

    // The optional lets the service be built inside the try block yet live until exec returns. The
    // constructor throws when the archive cannot be read, which exits with status 1.
    std::optional<kk::service::MakerService> service;
    try {
        service.emplace(options);
    } catch (const std::runtime_error& error) {
        fail(1, QString::fromUtf8(error.what()));
    }
    // Skipped archive lines are reported before listening starts: first the listed ones, then only
    // a count of the rest.
    for (const kk::CsvRejection& rejection : service->archiveRejections()) {
        err() << "kronkugel-service: archive line " << rejection.line << " skipped: " << rejection.reason
              << '\n';
    }
    if (service->unlistedArchiveRejections() > 0) {
        err() << "kronkugel-service: " << service->unlistedArchiveRejections()
              << " more archive line(s) skipped\n";
    }
    // '\n' does not flush the stream, so this makes the archive report appear before the listening
    // line on stdout.
    err().flush();

    // A successful listen returns the bound port, so 0 means failure even when port 0 was asked
    // for.
    if (service->listen() == 0) {
        fail(1, service->errorString());
    }
    // The log is connected after listening succeeds. Each line is flushed by Qt::endl as its
    // request is answered.
    QObject::connect(&*service, &kk::service::MakerService::requestServed,
                     [](const QString& line) { err() << line << Qt::endl; });
    QTextStream out(stdout);
    // baseAddress names the loopback address when the service is bound to every interface.
    out << "kronkugel-service listening on " << service->baseAddress().toString() << Qt::endl;
    // Every answer is computed on the thread of this event loop.
    return QCoreApplication::exec();
}
