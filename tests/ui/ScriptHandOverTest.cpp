// The script hand-over from the tip page: the automatic tip file, the script dialog, the filled
// script and the automation tool started with its arguments, and where the password goes.
#include "WindowFixture.h"

#include "app/Folders.h"
#include "base/MessageTable.h"
#include "submit/SecretStore.h"
#include "ui/ScriptDialog.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace kk::test {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A store that answers like the desktop's: what it keeps outlives the program.
class DesktopStore : public MemorySecretStore {
public:
    bool persistent() const override { return true; }
};

class ScriptHandOverTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Script")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KK_SOURCE_DIR "/Script/Lottoland.vks"), script()));
        setTool(QStringLiteral(KK_NETZLAUF_DIR));
        open();
        window->setSecretStore(secrets);
    }

    QString script() const { return folder.filePath(QStringLiteral("Script/Lottoland.vks")); }
    QString home() const { return window->state().Home; }
    QString tool(const char* name) const {
        return settings->value(QByteArray("Netzpilot/Settings/").append(name).constData()).toString();
    }
    void setTool(const QString& path) const { settings->setValue("Netzpilot/Settings/Path", path); }

    /// What the user does in the script dialog once it is open; runs inside its event loop.
    void whenScriptDialogOpens(std::function<void(TVKSForm&)> act) {
        QTimer::singleShot(0, window.get(), [this, act = std::move(act)] {
            auto* dialog = window->findChild<TVKSForm*>(QStringLiteral("TVKSForm"));
            if (dialog == nullptr || !dialog->isVisible()) {
                ADD_FAILURE() << "the script dialog is not open";
                return;
            }
            act(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the script dialog is still open";
                dialog->reject();
            }
        });
    }

    DesktopStore secrets;
};

TEST_F(ScriptHandOverTest, HandsTheRowsToTheToolAsSeparateArguments) {
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    setRow(2, {"1", "2", "3", "4", "5", "26", "3"});
    setTargetDate(QDate(2016, 1, 9));
    settings->setValue("Netzpilot/Settings/KronLottoZahl1", QStringLiteral("5"));
    settings->setValue("Netzpilot/Settings/KronLottoText1", QStringLiteral("Login"));
    settings->setValue("Netzpilot/Settings/KronLottoZahl2", QStringLiteral("7"));
    secrets.write(QStringLiteral("KronLottoText2"), QStringLiteral("alt"));
    const QString text1 = QStringLiteral(R"(Max "M" Muster)");
    const QString password = QStringLiteral(R"(ge "heim" & 'pw')");

    whenScriptDialogOpens([&](TVKSForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Script für Zahlenübergabe auswählen!"));
        // The stored parameters; the password shows as dots, kept by the desktop's store.
        EXPECT_EQ(dialog.LabeledEdit2->text(), QStringLiteral("5"));
        EXPECT_EQ(dialog.LabeledEdit3->text(), QStringLiteral("7"));
        EXPECT_EQ(dialog.LabeledEdit4->text(), QStringLiteral("Login"));
        EXPECT_EQ(dialog.LabeledEdit5->text(), QStringLiteral("alt"));
        EXPECT_EQ(dialog.LabeledEdit5->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("PasswordNote"))->isVisible());
        // No script was chosen before: the last one of the script folder is proposed.
        ASSERT_EQ(dialog.LabeledEdit1->count(), 1);
        EXPECT_EQ(dialog.LabeledEdit1->currentText(), script());
        platform.queueOpenFileName(script());
        dialog.findChild<QAbstractButton*>(QStringLiteral("BitBtn1"))->click();
        ASSERT_EQ(platform.openDialogs.size(), 1u);
        EXPECT_EQ(platform.openDialogs[0].filter, QStringLiteral("Velmars Click Script (*.vks)"));

        dialog.LabeledEdit2->clear();
        dialog.LabeledEdit4->setText(text1);
        dialog.LabeledEdit5->setText(password);
        dialog.findChild<QAbstractButton*>(QStringLiteral("BitBtn2"))->click();
    });
    click(QStringLiteral("OnlineTipp"));
    ASSERT_TRUE(platform.errors.isEmpty()) << platform.errors.join(QLatin1Char('\n')).toStdString();

    // Rows 1 and 3 are two lines of the automatic tip file, named after the picker plus a week.
    const QString tipFile = home() + QStringLiteral("Tipps/20160116.vlt");
    EXPECT_EQ(contents(tipFile), QByteArray("5,12,33,47,69,7,\r\n1,2,3,4,5,26,3\r\n"));
    // The filled script is named after today, not after the picker.
    const QString filled = home() + QStringLiteral("Tipps/20170120.vks");
    const QByteArray filledText = contents(filled);
    // The sample script's lines end in LF; the filled script keeps them.
    for (const QByteArray& line :
         {QByteArray("\nROW 1: 5,12,33,47,69,7,\n"), QByteArray("\nROW 2: 1,2,3,4,5,26,3\n"),
          QByteArray("\nROW 3: ,,,,,,\n"), QByteArray("\nROW 12: ,,,,,,\n"),
          QByteArray("\nSELECT beide NEIN\n"), "\nATTACH " + tipFile.toUtf8() + "\n"}) {
        EXPECT_TRUE(filledText.contains(line)) << line.toStdString();
    }

    // The cleared ZAHL1 goes as "0"; every value is one argument, quotes and blanks included.
    const QString program = QStringLiteral(KK_NETZLAUF_DIR "/Netzlauf");
    ASSERT_EQ(platform.programs.size(), 1u);
    EXPECT_EQ(platform.programs[0],
              (FakePlatform::ProgramStart{program, {"START", filled, "0", text1, "7", password}}));
    EXPECT_EQ(tool("KronLottoScript"), script());
    EXPECT_EQ(tool("KronLottoZahl1"), QStringLiteral("0"));
    EXPECT_EQ(tool("KronLottoText1"), text1);
    EXPECT_EQ(secrets.read(QStringLiteral("KronLottoText2")), password);

    // The stand-in tool, started with exactly those arguments, drives the two rows.
    QProcess run;
    run.start(platform.programs[0].program, platform.programs[0].arguments);
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QByteArray log = contents(filled + QStringLiteral(".log"));
    EXPECT_TRUE(log.contains("\n  row 1: 5,12,33,47,69,7,\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("  row 2: 1,2,3,4,5,26,3\n"));
    EXPECT_TRUE(log.contains("TYPE kunde " + text1.toUtf8() + "\n"));
    EXPECT_TRUE(log.contains("2 row(s) handed over"));

    // No file the hand-over wrote or the settings hold carries the password.
    window.reset();
    settings.reset();
    QStringList files;
    for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        files << it.next();
    }
    EXPECT_TRUE(files.contains(folder.filePath(QStringLiteral("settings.ini"))));
    EXPECT_TRUE(files.contains(filled + QStringLiteral(".log")));
    for (const QString& file : files) {
        EXPECT_FALSE(contents(file).contains("heim")) << file.toStdString();
    }
    EXPECT_TRUE(contents(folder.filePath(QStringLiteral("settings.ini"))).contains("KronLottoText1"));
}

TEST_F(ScriptHandOverTest, AMissingToolLeadsToTheInstallQuestion) {
    writeDatabase(databasePath(), januaryDraws());
    setTool(folder.filePath(QStringLiteral("Script")));
    setTargetDate(QDate(2016, 1, 9));
    // Yes opens the README beside the program at its section on the tool; the button and the
    // shortcut Ctrl+G of the hidden menu item both start the hand-over.
    platform.queueYesNo(true);
    click(QStringLiteral("OnlineTipp"));
    showActive();
    platform.queueYesNo(false);
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);

    const FakePlatform::Message question{QStringLiteral("Velmars Netzläufer installieren?"),
                                         QStringLiteral("Netzläufer jetzt installieren?")};
    EXPECT_EQ(platform.questions, (std::vector<FakePlatform::Message>{question, question}));
    EXPECT_EQ(platform.documents, QStringList{resourceFolder(folder.path()) + QStringLiteral("README.md")});
    EXPECT_TRUE(platform.programs.empty());
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("Tipps/20160116.vlt")));
}

TEST_F(ScriptHandOverTest, TheQuestionForANewerScriptCanBeCancelled) {
    // A service that takes the request and never answers: the window shows that it waits, and
    // Abbrechen ends the wait at once; the hand-over goes on with the script as it is.
    SilentService silent;
    ASSERT_FALSE(silent.address().isEmpty());
    settings->setValue("ServiceAddress", silent.address());
    const QByteArray before = contents(script());
    setRow(0, {"5", "12", "33", "47", "69", "7"});

    bool cancelled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* waiting = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (waiting == nullptr || waiting->objectName() != QLatin1String("ScriptRefreshWaiting")) {
            return;
        }
        poll.stop();
        EXPECT_EQ(waiting->labelText(), kk::text(kk::msg::ScriptRefreshWaiting));
        if (const char* shots = std::getenv("KK_SCREENSHOTS")) {
            waiting->grab().save(QString::fromLocal8Bit(shots) +
                                 QStringLiteral("/script-refresh-waiting.png"));
        }
        auto* cancel = waiting->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), kk::text(kk::msg::WaitCancel));
        cancel->click();
        cancelled = true;
    });
    whenScriptDialogOpens([&](TVKSForm& dialog) {
        poll.start(50);
        dialog.findChild<QAbstractButton*>(QStringLiteral("BitBtn2"))->click();
    });
    click(QStringLiteral("OnlineTipp"));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(text(QStringLiteral("StatusBar1Panel2")).contains(kk::text(kk::msg::ServiceRequestCancelled)))
        << text(QStringLiteral("StatusBar1Panel2")).toStdString();
    EXPECT_EQ(contents(script()), before);
    EXPECT_EQ(platform.programs.size(), 1U);
}

TEST_F(ScriptHandOverTest, ACancelOrAMissingScriptStartsNothing) {
    setRow(0, {"5", "12", "33", "47", "69", "7"});
    whenScriptDialogOpens([](TVKSForm& dialog) {
        dialog.LabeledEdit4->setText(QStringLiteral("nicht gespeichert"));
        dialog.findChild<QAbstractButton*>(QStringLiteral("BitBtn3"))->click();
    });
    click(QStringLiteral("OnlineTipp"));
    EXPECT_TRUE(tool("KronLottoText1").isEmpty());

    // A script that does not exist: the parameters are kept, nothing else happens. Without a
    // store of the desktop, the note beside the password says it is kept only for this run.
    MemorySecretStore forThisRun;
    window->setSecretStore(forThisRun);
    whenScriptDialogOpens([this](TVKSForm& dialog) {
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("PasswordNote"))->isVisible());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("PasswordNote"))->text(),
                  QStringLiteral("wird nur bis zum Programmende behalten"));
        dialog.LabeledEdit1->setEditText(folder.filePath(QStringLiteral("Script/gibtsnicht.vks")));
        dialog.LabeledEdit4->setText(QStringLiteral("gespeichert"));
        dialog.LabeledEdit5->setText(QStringLiteral("geheim"));
        dialog.findChild<QAbstractButton*>(QStringLiteral("BitBtn2"))->click();
    });
    click(QStringLiteral("OnlineTipp"));
    EXPECT_EQ(tool("KronLottoText1"), QStringLiteral("gespeichert"));
    EXPECT_EQ(forThisRun.read(QStringLiteral("KronLottoText2")), QStringLiteral("geheim"));
    EXPECT_TRUE(platform.programs.empty());
    EXPECT_TRUE(QDir(home() + QStringLiteral("Tipps")).entryList({QStringLiteral("*.vks")}).isEmpty());
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(ScriptHandOverTest, ATipFolderThatCannotBeMadeEndsTheHandOverWithAnError) {
    // A file where the folder "Tipps" should be.
    writeBytes(folder.filePath(QStringLiteral("Tipps")), "kein Ordner");
    click(QStringLiteral("OnlineTipp"));
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors[0].contains(QStringLiteral("Tipps"))) << platform.errors[0].toStdString();
    EXPECT_TRUE(platform.questions.empty());
    EXPECT_TRUE(platform.programs.empty());
}

} // namespace
} // namespace kk::test
