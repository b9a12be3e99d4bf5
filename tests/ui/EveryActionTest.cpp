// Every action of the main window and of the dialogs it opens, driven with a database that is
// missing, a folder, garbage or locked by another writer: the program never terminates, nothing
// reaches the last-resort net (every action runs under the window's guard), and each action tells
// at most one error, which names what is wrong.
#include "WindowFixture.h"

#include "base/MessageTable.h"
#include "draws/DatabaseLock.h"
#include "ui/GuardedApplication.h"
#include "ui/WheelDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>

namespace kk::test {
namespace {

class EveryActionTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        app = qobject_cast<GuardedApplication*>(QCoreApplication::instance());
        ASSERT_NE(app, nullptr) << "the tests run with the program's application object";
        app->setLastResort([this](const QString& text) { escaped << text; });
        // Whatever opens its own modal dialog (the entry dialog, the number list, the script
        // dialog) is closed again as a user who changes their mind would.
        closer.setInterval(25);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    dialog->reject();
                } else {
                    modal->close();
                }
            }
        });
        closer.start();
    }
    void TearDown() override {
        closer.stop();
        app->setLastResort({});
        WindowTest::TearDown();
    }

    /// Removes whatever the previous case left in the folder under the database's name.
    void clearDatabase() {
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("Kronkugel.dat*")})) {
            const QString path = folder.filePath(name);
            if (!QFile::remove(path)) {
                QDir(path).removeRecursively();
            }
        }
    }

    /// Runs one action and checks what the user was told.
    void drive(const QString& what, const std::function<void()>& act) {
        SCOPED_TRACE(what.toStdString());
        platform.clearRecords();
        escaped.clear();
        act();
        // Work the action started beside the window (a count, a search) ends or is under way.
        QTest::qWait(30);
        ASSERT_TRUE(window->isVisible()) << "the window lives on";
        EXPECT_TRUE(escaped.isEmpty()) << "outside the guard: " << escaped.join('\n').toStdString();
        EXPECT_LE(platform.errors.size(), 1) << platform.errors.join("\n---\n").toStdString();
        for (const QString& error : platform.errors) {
            EXPECT_GT(error.trimmed().size(), 20) << "a bare error: " << error.toStdString();
        }
        ++driven;
    }

    /// Clicks every enabled button of `owner` not driven yet, and triggers every visible menu item
    /// but the one that closes the window.
    void driveEverything(QWidget* owner, std::set<QObject*>& done) {
        for (QAction* action : owner->findChildren<QAction*>()) {
            if (done.count(action) != 0 || action->isSeparator() || action->menu() != nullptr ||
                !action->isVisible() || action->objectName().isEmpty() ||
                action->objectName() == QLatin1String("Schlieen1")) {
                continue;
            }
            done.insert(action);
            drive(action->objectName(), [action] { action->trigger(); });
        }
        for (QAbstractButton* button : owner->findChildren<QAbstractButton*>()) {
            if (done.count(button) != 0 || button->objectName().isEmpty() ||
                button->objectName().startsWith(QLatin1String("qt_"))) {
                continue;
            }
            done.insert(button);
            QPointer<QAbstractButton> alive(button);
            drive(button->objectName(), [alive] {
                if (alive && alive->isEnabled()) {
                    alive->click();
                }
            });
        }
    }

    GuardedApplication* app = nullptr;
    QStringList escaped;
    QTimer closer;
    int driven = 0;
};

TEST_F(EveryActionTest, NoActionTerminatesAndEachTellsOneClearErrorAtMost) {
    const QString csv = folder.filePath(QStringLiteral("draws.csv"));
    writeBytes(csv, "date,n1,n2,n3,n4,n5,bonus,multiplier\n2017-01-18,10,20,30,40,50,11,2\n");
    std::unique_ptr<DatabaseLock> otherWriter;
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"missing",
         [] {
         }},
        {"a folder",
         [this] {
             QDir().mkpath(databasePath());
         }},
        {"garbage",
         [this] {
             writeBytes(databasePath(), randomRecords(150, 1999));
         }},
        {"locked by another writer",
         [this, &otherWriter] {
             writeDatabase(databasePath(), januaryDraws());
             otherWriter = std::make_unique<DatabaseLock>(databasePath());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        otherWriter.reset();
        clearDatabase();
        c.prepare();
        platform.answerUnscripted(FakePlatform::StandingAnswers{true, QStringLiteral("1"), csv,
                                                                folder.filePath(QStringLiteral("out.txt"))});
        open();
        showActive();
        driven = 0;
        std::set<QObject*> done;
        driveEverything(window.get(), done);

        // The systems dialog with a system found: on the sheet and saved, whatever the database.
        auto* systems = window->findChild<WheelDialog*>();
        ASSERT_NE(systems, nullptr);
        systems->show();
        systems->findChild<QLineEdit*>(QStringLiteral("SystemZahlen"))
            ->setText(QStringLiteral("1 2 3 4 5 6 7"));
        systems->findChild<QSpinBox*>(QStringLiteral("SystemGezogen"))->setValue(3);
        systems->findChild<QSpinBox*>(QStringLiteral("SystemTreffer"))->setValue(3);
        systems->findChild<QSpinBox*>(QStringLiteral("SystemZeit"))->setValue(1);
        QSignalSpy found(systems, &WheelDialog::searchFinished);
        systems->findChild<QAbstractButton*>(QStringLiteral("SystemBerechnen"))->click();
        ASSERT_TRUE(found.wait(30000));
        for (const char* name : {"SystemAufZettel", "SystemSpeichern"}) {
            drive(QString::fromLatin1(name),
                  [systems, name] { systems->findChild<QAbstractButton*>(QLatin1String(name))->click(); });
        }
        // Dialogs the actions left open (a comparison with chance, the systems dialog) and their
        // own buttons.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window.get() && top->isVisible() && top->window() == top) {
                driveEverything(top, done);
            }
        }
        EXPECT_GT(driven, 60);
    }
    platform.answerUnscripted(std::nullopt);
}

} // namespace
} // namespace kk::test
