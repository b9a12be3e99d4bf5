#include "WindowFixture.h"

#include "base/MessageTable.h"
#include "lang/LanguageFiles.h"
#include "lang/TextFile.h"
#include "stats/ChanceComparison.h"
#include "ui/ChanceDialog.h"
#include "ui/DrawEntryDialog.h"
#include "ui/LanguageSwitch.h"
#include "ui/ScriptDialog.h"

#include <QFile>

namespace kk::test {
namespace {

// A comparison with every class, as the option analysis shows it.
ChanceComparison sampleComparison() {
    ChanceComparison c;
    c.comparisons = 7500;
    c.simulations = 2000;
    c.seed = 19971108;
    for (int h = 0; h <= 5; ++h) {
        c.classes.push_back({h, 0, 100 - h, 99.5 - h, 90, 110});
        c.classes.push_back({h, 1, 10 - h, 9.5 - h, 5, 15});
    }
    c.mean = {0.3712, 0.3623, 0.3497, 0.3751};
    c.verdict = ChanceVerdict::Indistinguishable;
    return c;
}

// Every window of the program: the main window and the number dialog made at start, then the
// dialogs made on demand.
class LanguageTest : public WindowTest {
protected:
    QList<QWidget*> everyWindow() {
        TForm1& w = window ? *window : open();
        QList<QWidget*> windows = w.languageWindows();
        if (!entry) {
            entry = std::make_unique<TForm3>(&w);
            script = std::make_unique<TVKSForm>(platform, folder.path(), [](const QString&) {}, &w);
            chances = std::make_unique<ChanceDialog>(sampleComparison(), QStringLiteral("note"), ChanceUnit::Row,
                                                     platform, &w);
        }
        windows << entry.get() << script.get() << chances.get();
        return windows;
    }

    std::unique_ptr<TForm3> entry;
    std::unique_ptr<TVKSForm> script;
    std::unique_ptr<ChanceDialog> chances;
};

void writeLines(const QString& path, const QStringList& lines) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// After a control is added: KK_WRITE_LANGUAGE_LIST=<folder> kk_ui_tests
// --gtest_filter=LanguageTest.TheFilesNameEveryTranslatableControl writes the list file and the
// German language file from the windows as built.
TEST_F(LanguageTest, TheFilesNameEveryTranslatableControl) {
    const QList<QWidget*> windows = everyWindow();
    const QStringList list = listFileOf(windows);
    if (const QByteArray target = qgetenv("KK_WRITE_LANGUAGE_LIST"); !target.isEmpty()) {
        const QString folderPath = QString::fromLocal8Bit(target) + QLatin1Char('/');
        writeLines(listFilePath(folderPath), list);
        writeLines(languageFilePath(folderPath, QStringLiteral("de")), designLanguageFileOf(windows));
    }
    const auto problems = checkLanguageFolder(QStringLiteral(KK_LANGUAGE_DIR), kMessageRows,
                                              defaultMessageTable(), list);
    for (const LanguageProblem& problem : problems) {
        ADD_FAILURE() << problem.file.toStdString() << ":" << problem.line << ": " << problem.text.toStdString();
    }
}

} // namespace
} // namespace kk::test
