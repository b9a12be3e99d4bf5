/*
 * Fills a click-script template with the rows of a tip file and prints the result, either as JSON
 * under "script" or as printable text. A runtime_error from reading either file becomes a usage
 * error. The options come from readOptions and the [TIPPDATEI] text from --tipfile, falling back
 * to the --tips path.
 */
#include "ScriptCommand.h"

#include "GenerateCommands.h"
#include "base/PrintableText.h"
#include "submit/ClickScript.h"
#include "tips/TipFile.h"

#include <QJsonObject>

namespace kk::cli {

namespace {

void scriptCommand(const CommandContext& context) {
    const QString templatePath = context.options.value(QStringLiteral("template"));
    const QString tipsPath = context.options.value(QStringLiteral("tips"));
    QString script;
    QByteArray tips;
    // Both reads share one try, so the template is read and checked before the tip file, and the
    // first failure ends the command.
    try {
        script = readClickScript(templatePath);
        tips = readTipFile(tipsPath);
    } catch (const std::runtime_error& error) {
        usageError(QString::fromUtf8(error.what()));
    }
    const CalcOptions options = readOptions(context);
    // Only the text given to fillClickScript changes; the rows are still read from --tips.
    const QString tipFile = context.options.isSet(QStringLiteral("tipfile"))
                                ? context.options.value(QStringLiteral("tipfile"))
                                : tipsPath;
    const QString filled = fillClickScript(script, tips, options, tipFile);
    if (context.json) {
        const QJsonObject object{{QStringLiteral("script"), filled}};
        printJson(context, object);
        return;
    }
    context.out << printableText(filled);
}

} // namespace

// The true flag marks --template and --tips as required.
Command scriptCommandInfo() {
    return {
        QStringLiteral("script"),
        QStringLiteral("Print the click script the hand-over would save, filled with the rows of a tip file"),
        {{QStringLiteral("template"), QStringLiteral("FILE"),
          QStringLiteral("click script with placeholders"), true},
         {QStringLiteral("tips"), QStringLiteral("FILE"),
          QStringLiteral("tip file whose lines fill the rows"), true},
         {QStringLiteral("settings"), QStringLiteral("FILE"),
          QStringLiteral("settings file with the options (design defaults without it)")},
         {QStringLiteral("tipfile"), QStringLiteral("PATH"),
          QStringLiteral("text for [TIPPDATEI] (the --tips path without it)")}},
        scriptCommand};
}

} // namespace kk::cli
