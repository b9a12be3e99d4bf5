/*
 * Checks a folder of language files for completeness and reports each problem with its file, line
 * and text, either as text lines or as one JSON object. The folder is the one given with --dir, or
 * otherwise the language folder beside the program. A translator's folder is also compared with
 * the program's own list file, while the program's folder is checked on its own. Any problem ends
 * the command with a data error after the report has been printed.
 */
#include "LanguageCommand.h"

#include "app/Folders.h"
#include "base/MessageTable.h"
#include "base/PrintableText.h"
#include "lang/LanguageFiles.h"
#include "lang/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace kk::cli {

namespace {

void languageCheckCommand(const CommandContext& context) {
    const QString shipped = languageFolder(resourceFolder(QCoreApplication::applicationDirPath()));
    // A given --dir gets a trailing slash; the default folder is used as languageFolder returns
    // it.
    const QString folder = context.options.isSet(QStringLiteral("dir"))
                               ? withTrailingSlash(context.options.value(QStringLiteral("dir")))
                               : shipped;
    if (!QFileInfo(folder).isDir()) {
        dataError(QStringLiteral("the language folder \"%1\" does not exist").arg(folder));
    }
    // The controls the program has are those its own list file names; a translator's folder is
    // checked against it, entry by entry.
    std::optional<QStringList> expected;
    QStringList programList;
    // Canonical paths make a --dir that reaches the program's folder another way, such as a
    // relative path, count as that folder. expected stays empty then, and also when the program's
    // list file cannot be read.
    if (QFileInfo(folder).canonicalFilePath() != QFileInfo(shipped).canonicalFilePath() &&
        readTextLines(listFilePath(shipped), programList)) {
        expected = programList;
    }
    const auto problems = checkLanguageFolder(folder, kMessageRows, defaultMessageTable(), expected);

    QStringList list;
    // Counts whole entries: the number of list lines divided by kListLinesPerEntry with integer
    // division, and 0 when the list file cannot be read.
    const int entries =
        readTextLines(listFilePath(folder), list) ? static_cast<int>(list.size() / kListLinesPerEntry) : 0;
    if (context.json) {
        QJsonArray found;
        for (const LanguageProblem& problem : problems) {
            found.append(QJsonObject{{QStringLiteral("file"), problem.file},
                                     {QStringLiteral("line"), problem.line},
                                     {QStringLiteral("text"), problem.text}});
        }
        printJson(context, QJsonObject{{QStringLiteral("dir"), QDir::cleanPath(folder)},
                                       {QStringLiteral("entries"), entries},
                                       {QStringLiteral("message_rows"), kMessageRows},
                                       {QStringLiteral("compared_with_program_list"), expected.has_value()},
                                       {QStringLiteral("complete"), problems.empty()},
                                       {QStringLiteral("problems"), found}});
    } else {
        for (const LanguageProblem& problem : problems) {
            context.out << printableText(problem.file) << ':' << problem.line << ": "
                        << printableText(problem.text) << '\n';
        }
        context.out << (problems.empty()
                            ? QStringLiteral("complete: %1 controls, %2 message rows in every language\n")
                                  .arg(entries)
                                  .arg(kMessageRows)
                            : QStringLiteral("%1 problem(s)\n").arg(problems.size()));
    }
    if (!problems.empty()) {
        // Flushing first makes the report already written to out appear before the error.
        context.out.flush();
        dataError(
            QStringLiteral("the language files in \"%1\" are not complete").arg(QDir::cleanPath(folder)));
    }
}

} // namespace

Command languageCheckCommandInfo() {
    return {
        QStringLiteral("language-check"),
        QStringLiteral("Check a folder of language files: whole entries, two lines per control in every "
                       "language file, every message row, the placeholders of each row"),
        {{QStringLiteral("dir"), QStringLiteral("DIR"),
          QStringLiteral("folder of kronkugel.txt, Kron_<code>.txt and Kron_<code>.txt.meld (default: the "
                         "program's land folder)")}},
        languageCheckCommand,
    };
}

} // namespace kk::cli
