// Netzlauf: a stand-in for the maker's browser-automation tool. It takes the command the script
// hand-over gives it (START, the filled click script and the four parameters), checks that the
// script is there and completely filled, and writes what it would drive, step by step, to a log
// beside the script and to standard output. It drives no browser and talks to no portal.
//
// Click scripts are lines of text: "#" starts a comment, every other non-empty line is a step.
// "ROW n: z1,z2,z3,z4,z5,s1,s2" hands one tip row to the portal; %ZAHL1%, %TEXT1%, %ZAHL2% and
// %TEXT2% stand for the parameters. The password TEXT2 is shown as "****", never in the clear.

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

namespace {

const QString kMask = QStringLiteral("****");

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder windows1252("windows-1252");
    return windows1252.isValid() ? windows1252.decode(bytes) : QString::fromLatin1(bytes);
}

int fail(const QString& text, int status) {
    QTextStream(stderr) << "Netzlauf: " << text << '\n';
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 6 || arguments[0] != QLatin1String("START")) {
        return fail(QStringLiteral("usage: Netzlauf START SCRIPT ZAHL1 TEXT1 ZAHL2 TEXT2"), 2);
    }
    const QString scriptPath = arguments[1];
    const QString zahl1 = arguments[2];
    const QString text1 = arguments[3];
    const QString zahl2 = arguments[4];

    QFile script(scriptPath);
    if (!script.open(QIODevice::ReadOnly)) {
        return fail(
            QStringLiteral("the script \"%1\" cannot be read: %2").arg(scriptPath, script.errorString()), 1);
    }
    const QString text = decode(script.readAll());
    static const QRegularExpression unfilled(QStringLiteral(R"(\[(?:Z\d+_|S1_|S2_)\d+\])"));
    if (const QRegularExpressionMatch match = unfilled.match(text); match.hasMatch()) {
        return fail(QStringLiteral("the script \"%1\" has an unfilled placeholder %2")
                        .arg(scriptPath, match.captured()),
                    1);
    }

    QStringList log;
    log << QStringLiteral("Netzlauf START %1").arg(scriptPath)
        << QStringLiteral("ZAHL1=%1 TEXT1=%2 ZAHL2=%3 TEXT2=%4").arg(zahl1, text1, zahl2, kMask);
    static const QRegularExpression row(QStringLiteral(R"(^ROW\s+(\d+):\s*(.*)$)"));
    int step = 0;
    int rows = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        QString shown = line;
        shown.replace(QStringLiteral("%ZAHL1%"), zahl1)
            .replace(QStringLiteral("%TEXT1%"), text1)
            .replace(QStringLiteral("%ZAHL2%"), zahl2)
            .replace(QStringLiteral("%TEXT2%"), kMask);
        log << QStringLiteral("step %1: %2").arg(++step).arg(shown);
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch()) {
            const QString fields = match.captured(2);
            // A row the sheet did not fill has only its commas left.
            if (!QString(fields).remove(QLatin1Char(',')).trimmed().isEmpty()) {
                ++rows;
                log << QStringLiteral("  row %1: %2").arg(match.captured(1), fields);
            }
        }
    }
    log << QStringLiteral("%1 step(s), %2 row(s) handed over").arg(step).arg(rows);

    const QByteArray output = (log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    QFile file(scriptPath + QStringLiteral(".log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(output) != output.size()) {
        return fail(
            QStringLiteral("the log \"%1\" cannot be written: %2").arg(file.fileName(), file.errorString()),
            1);
    }
    std::fwrite(output.constData(), 1, static_cast<std::size_t>(output.size()), stdout);
    return 0;
}
