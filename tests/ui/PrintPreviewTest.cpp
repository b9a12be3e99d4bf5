// The print preview of the tip page (and of the chart and the systems dialog): the rows the text
// list prints, on a page, with "PDF speichern" in the preview's tool bar.
#include "WindowFixture.h"

#include "ui/PrintPreview.h"
#include "ui/WheelDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QToolBar>

namespace kk::test {
namespace {

class PrintPreviewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        writeDatabase(databasePath(), januaryDraws());
        open();
        showActive();
    }
    QString home() const { return window->state().Home; }

    /// The preview `owner` opened, once it shows.
    PrintPreview* shownPreview(QWidget* owner) const {
        PrintPreview* preview = owner->findChild<PrintPreview*>();
        EXPECT_NE(preview, nullptr);
        if (preview != nullptr) {
            EXPECT_TRUE(QTest::qWaitFor([preview] { return preview->isVisible(); }, 10000));
        }
        return preview;
    }
    void closePreviews() const {
        for (PrintPreview* preview : window->findChildren<PrintPreview*>()) {
            preview->close();
        }
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(PrintPreviewTest, ThePreviewShowsTheTipListAndSavesItAsPdf) {
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    setRow(2, {"1", "2", "3", "4", "10", "26"});
    setTargetDate(QDate(2017, 1, 14)); // the Saturday draw
    click(QStringLiteral("SpeedButton5"));
    click(QStringLiteral("printPreviewButton"));
    PrintPreview* preview = shownPreview(window.get());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    // "PDF speichern" sits in the preview's own tool bar.
    auto* tools = preview->findChild<QToolBar*>();
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(tools->actions().contains(preview->savePdfAction()));
    EXPECT_EQ(preview->savePdfAction()->text(), QStringLiteral("PDF speichern"));
    if (const QByteArray shots = qgetenv("KK_SCREENSHOTS"); !shots.isEmpty()) {
        preview->resize(900, 700);
        QTest::qWait(50);
        preview->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/print-preview.png"));
    }

    const QString pdf = folder.filePath(QStringLiteral("Liste.pdf"));
    platform.queueSaveFileName(pdf);
    preview->savePdfAction()->trigger();
    ASSERT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_EQ(platform.saveDialogs[0].fileName, QStringLiteral("Tipps.pdf"));
    EXPECT_EQ(QDir(platform.saveDialogs[0].folder), QDir(home()));
    EXPECT_EQ(platform.saveDialogs[0].defaultExtension, QStringLiteral("pdf"));
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Velmars Lotto-Tipp für 18.01.2017"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1. 5 12 33 47 69 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3. 1 2 3 4 10 26"))) << text.toStdString();

    // A folder that is not there: an error that names the file, and no file.
    const QString unwritable = folder.filePath(QStringLiteral("missing/Liste.pdf"));
    platform.queueSaveFileName(unwritable);
    preview->savePdfAction()->trigger();
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].startsWith(
        QStringLiteral("Die PDF-Datei konnte nicht gespeichert werden: ") + unwritable))
        << platform.errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
    // A cancelled dialog writes nothing and says nothing.
    platform.queueSaveFileName(QString());
    preview->savePdfAction()->trigger();
    EXPECT_EQ(platform.errors.size(), 1);
    closePreviews();

    // Ctrl+P opens the same preview; the text list stays as it was: not written.
    auto* shortcut = find<QAction>(QStringLiteral("printPreviewAction"));
    EXPECT_EQ(shortcut->shortcut(), QKeySequence(QKeySequence::Print));
    shortcut->trigger();
    EXPECT_NE(shownPreview(window.get()), nullptr);
    closePreviews();
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("Tipp.txt")));
    EXPECT_TRUE(platform.allAnswersUsed());
}

// What the text list refuses, the preview refuses with the same message and opens nothing.
TEST_F(PrintPreviewTest, RowsTheTextListRefusesOpenNoPreview) {
    struct Case {
        const char* what;
        int row;
        QStringList boxes;
        QString message;
    };
    const Case cases[] = {
        {"a row without its bonus ball", 5, {"1", "2", "3", "4", "5", ""}, QStringLiteral("Tipp 6 ")},
        {"a number twice",
         3,
         {"8", "8", "20", "30", "40", "7"},
         QStringLiteral("Tipp 4 enthält die Zahl 8 mehrfach")},
    };
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRow(c.row, c.boxes);
        for (const char* button : {"BitBtn7", "printPreviewButton"}) {
            SCOPED_TRACE(button);
            platform.clearRecords();
            click(QString::fromLatin1(button));
            ASSERT_EQ(platform.errors.size(), 1);
            EXPECT_TRUE(platform.errors[0].startsWith(c.message)) << platform.errors[0].toStdString();
        }
        EXPECT_EQ(window->findChild<PrintPreview*>(), nullptr);
        setRow(c.row, {"", "", "", "", "", ""});
    }
}

// The chart and the systems dialog use the same preview: it opens over them and its PDF holds a
// page.
TEST_F(PrintPreviewTest, TheChartAndTheSystemsPrintThroughTheSamePreview) {
    click(QStringLiteral("Button6")); // the distribution of the tips, on the chart page
    find<QAction>(QStringLiteral("PrintChart"))->trigger();
    PrintPreview* chart = shownPreview(window.get());
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->pdf().startsWith("%PDF-"));
    closePreviews();

    click(QStringLiteral("SystemButton"));
    auto* systems = window->findChild<WheelDialog*>();
    ASSERT_NE(systems, nullptr);
    systems->findChild<QAbstractButton*>(QStringLiteral("SystemDrucken"))->click();
    PrintPreview* rows = shownPreview(systems);
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->pdf().startsWith("%PDF-"));
    rows->close();
    systems->close();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
}

} // namespace
} // namespace kk::test
