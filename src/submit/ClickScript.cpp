#include "submit/ClickScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kk {

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("JA") : QStringLiteral("NEIN");
}

/// The lines of a tip file as it reads line by line: CR LF or LF ends a line, and the end of the
/// file after a line ending starts no further line.
QStringList tipFileLines(const QByteArray& contents) {
    QStringList lines = QString::fromLatin1(contents).split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    return lines;
}

/// The text before the first comma of `rest` (empty when it holds none), which then loses
/// everything up to and including that comma.
QString takeField(QString& rest) {
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return {};
    }
    QString field = rest.left(comma);
    rest.remove(0, comma + 1);
    return field;
}

void fillRow(QString& text, int row, const std::array<QString, 7>& fields) {
    for (int j = 1; j <= 5; ++j) {
        text.replace(QStringLiteral("[Z%1_%2]").arg(j).arg(row), fields[static_cast<std::size_t>(j - 1)]);
    }
    text.replace(QStringLiteral("[S1_%1]").arg(row), fields[5]);
    text.replace(QStringLiteral("[S2_%1]").arg(row), fields[6]);
}

} // namespace

QString fillClickScript(const QString& script, const QByteArray& tipFile, const CalcOptions& options,
                        const QString& tipFilePath) {
    QString text = script;
    const QStringList lines = tipFileLines(tipFile);
    int row = 0;
    // Only rows 1..12 have placeholders; further lines fill nothing.
    for (const QString& line : lines.mid(0, kScriptRows)) {
        ++row;
        QString rest = line;
        std::array<QString, 7> fields;
        for (std::size_t j = 0; j < 6; ++j) {
            fields[j] = takeField(rest);
        }
        // The extra cell ends at a further comma, unlike the extra cell of a loaded sheet.
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        fields[6] = comma < 0 ? rest : rest.left(comma);
        fillRow(text, row, fields);
    }
    for (int empty = row + 1; empty <= kScriptRows; ++empty) {
        fillRow(text, empty, {});
    }
    text.replace(QStringLiteral("[DAUER]"), yesNo(options.CheckBox1));
    text.replace(QStringLiteral("[FR]"), yesNo(options.CheckBox3));
    text.replace(QStringLiteral("[DI]"), yesNo(options.CheckBox2));
    text.replace(QStringLiteral("[DIFR]"), yesNo(options.CheckBox2 && options.CheckBox3));
    text.replace(QStringLiteral("[MELDUNGFERTIG]"), QStringLiteral("Ready to Play"));
    text.replace(QStringLiteral("[TIPPDATEI]"), tipFilePath);
    return text;
}

QString automaticTipFilePath(const QString& home, const QDate& pickerDate) {
    return home + QStringLiteral("Tipps/") + pickerDate.addDays(7).toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".vlt");
}

QString filledScriptPath(const QString& tipFilePath, const QDate& today) {
    return QFileInfo(tipFilePath)
        .dir()
        .filePath(today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".vks"));
}

QStringList toolArguments(const QString& filledScript, const ScriptParameters& parameters) {
    auto number = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("0") : value;
    };
    return {QStringLiteral("START"),  filledScript,    number(parameters.zahl1), parameters.text1,
            number(parameters.zahl2), parameters.text2};
}

std::optional<QString> toolProgram(const QString& toolFolder, const QString& programDir) {
    const QDir folder(toolFolder.isEmpty() ? programDir : toolFolder);
    for (const QString& name : {QStringLiteral("Netzlauf"), QStringLiteral("Netzlauf.exe")}) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return std::nullopt;
}

QString decodeScriptText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder windows1252("windows-1252");
    return windows1252.isValid() ? windows1252(bytes) : QString::fromLatin1(bytes);
}

QString readClickScript(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ClickScriptError(QStringLiteral("Das Script \"%1\" kann nicht gelesen werden: %2")
                                   .arg(path, file.errorString())
                                   .toStdString());
    }
    return decodeScriptText(file.read(kClickScriptLimit));
}

} // namespace kk
