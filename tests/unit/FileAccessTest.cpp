// The one regular-file check every reader of outside files goes through, and the one rule of a
// valid draw every path that stores a draw applies.
#include "DrawFixtures.h"

#include "base/DayNumber.h"
#include "base/FileAccess.h"
#include "draws/DrawCsv.h"
#include "draws/DrawEdit.h"
#include "draws/DrawFile.h"
#include "draws/DrawUpdate.h"
#include "generate/NumberList.h"
#include "submit/ClickScript.h"
#include "tips/TipFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kk {
namespace {

// Each file reader is handed a FIFO and then a directory. It passes only if every reader throws a
// runtime_error that names the path, so no reader may open the pipe and block.
TEST(FileAccessTest, EveryReaderRefusesAPipeOrAFolderWithoutWaiting) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Nobody ever writes into the pipe: a reader that opened it would wait for ever.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // mkfifo creates the named pipe. If it fails, the test stops instead of running the pipe
    // checks against a path that is not a pipe.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // Wrapping each reader in a lambda that takes the path lets one loop call them all. DrawReader
    // is exercised through its constructor alone, so the constructor itself must refuse the path.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> readers = {
        {"tip file",
         [](const QString& p) {
             readTipFile(p);
         }},
        {"click script",
         [](const QString& p) {
             readClickScript(p);
         }},
        {"draw CSV",
         [](const QString& p) {
             readDrawCsvFile(p);
         }},
        {"draw database",
         [](const QString& p) {
             DrawReader reader(p);
         }},
        {"number list",
         [](const QString& p) {
             loadNumberList(p);
         }},
        {"any file",
         [](const QString& p) {
             // The message pattern has two placeholders, and the check below requires the path to
             // appear in the resulting error text.
             readRegularFile(p, 100, QStringLiteral("\"%1\": %2"));
         }},
    };
    for (const auto& [name, read] : readers) {
        for (const QString& odd : {pipe, folder}) {
            SCOPED_TRACE(std::string(name) + " " + odd.toStdString());
            try {
                read(odd);
                // Reaching this line means the reader returned normally, which counts as a
                // failure. A reader that blocked on the pipe would hang the test instead.
                ADD_FAILURE() << "read without an error";
            } catch (const std::runtime_error& error) {
                // Only the presence of the path in the message is checked, not the wording, so
                // each reader may phrase its own error.
                EXPECT_NE(std::string(error.what()).find(odd.toStdString()), std::string::npos)
                    << error.what();
            }
        }
    }
    // openRegularFile returns a reason text rather than throwing. A missing file and a pipe yield
    // different texts, so callers can tell the two cases apart.
    QFile file(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(openRegularFile(file), QStringLiteral("existiert nicht"));
    file.setFileName(pipe);
    EXPECT_EQ(openRegularFile(file), QStringLiteral("ist keine gewöhnliche Datei"));
}

TEST(FileAccessTest, AnAtomicWriteLeavesNoTemporaryFileAndKeepsThePermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    writeFileAtomically(path, "old");
    // Permissions are narrowed between the two writes, so the second write must carry the existing
    // mode over to the file that replaces it.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    writeFileAtomically(path, "new contents");
    EXPECT_EQ(readRegularFile(path, 100, QStringLiteral("%1 %2")), QByteArray("new contents"));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // QDir::Hidden is included so that a leftover temporary with a dot-prefixed name would also
    // appear in the listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.txt")});
}

TEST(FileAccessTest, ARewriteGoesThroughALinkAndIntoAPipeWithoutReplacingEither) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    const QString chain = dir.filePath(QStringLiteral("chain.txt"));
    writeFileAtomically(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(QFile::link(link, chain));
    // Writing through a two-step link chain must change the content of real.txt while both links
    // stay links. writeTarget(chain) must resolve all the way to real.txt.
    writeFileAtomically(chain, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(chain).isSymLink());
    EXPECT_EQ(readRegularFile(real, 100, QStringLiteral("%1 %2")), QByteArray("new"));
    EXPECT_EQ(writeTarget(chain), real);

    // A named pipe is written into, never replaced by a file; without a reader the write is
    // refused at once instead of waiting for one.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // No reader has the pipe open yet, so the write must throw FileError at once instead of
    // blocking.
    EXPECT_THROW(writeFileAtomically(pipe, "nobody reads this"), FileError);
    // O_NONBLOCK lets this open return without a writer present. While it is open, the next write
    // has a reader and can go through.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    writeFileAtomically(pipe, "through the pipe");
    char received[64] = {};
    // 16 is the length of "through the pipe", with no terminator sent. The zeroed buffer is what
    // lets EXPECT_STREQ see a terminated string.
    EXPECT_EQ(::read(reader, received, sizeof received), 16);
    EXPECT_STREQ(received, "through the pipe");
    ::close(reader);
    struct stat status {};
    // lstat inspects the entry itself, so the entry must still be a FIFO and not a regular file
    // renamed over it.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // System and hidden entries are listed too, so a leftover temporary or a replaced entry would
    // show up here.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("chain.txt"), QStringLiteral("link.txt"), QStringLiteral("pipe"),
                     QStringLiteral("real.txt")}));
}

// Every path that stores a draw (the update's answer, a CSV line, a hand entry) accepts exactly the
// draws the rule accepts.
TEST(FileAccessTest, EveryPathThatStoresADrawAppliesTheSameRule) {
    struct Case {
        std::array<int, 5> main;
        int bonus;
        int multiplier;
        const char* defect; // empty: a valid draw
    };
    // The valid cases include multipliers 0 and 255 and main numbers out of order. The invalid
    // ones cover a duplicate and each bound just outside the range: 0, 70, 27 and 256.
    const Case cases[] = {
        {{3, 11, 37, 52, 69}, 5, 2, ""},
        {{69, 1, 2, 3, 4}, 26, 255, ""},
        {{3, 11, 37, 52, 69}, 1, 0, ""},
        {{5, 5, 5, 5, 5}, 1, 0, "Hauptzahl 5 kommt mehrfach vor"},
        {{1, 2, 3, 4, 70}, 1, 0, "Hauptzahl 70 liegt nicht zwischen 1 und 69"},
        {{0, 2, 3, 4, 5}, 1, 0, "Hauptzahl 0 liegt nicht zwischen 1 und 69"},
        {{1, 2, 3, 4, 5}, 27, 0, "Kronkugel 27 liegt nicht zwischen 1 und 26"},
        {{1, 2, 3, 4, 5}, 0, 0, "Kronkugel 0 liegt nicht zwischen 1 und 26"},
        {{1, 2, 3, 4, 5}, 1, 256, "Kronfaktor 256 liegt nicht zwischen 0 und 255"},
    };
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Kronkugel.dat"));
    for (const Case& c : cases) {
        // The same seven values feed the service parser directly and, with a date in front, the
        // CSV parser.
        const QString line = QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                                 .arg(c.main[0])
                                 .arg(c.main[1])
                                 .arg(c.main[2])
                                 .arg(c.main[3])
                                 .arg(c.main[4])
                                 .arg(c.bonus)
                                 .arg(c.multiplier);
        SCOPED_TRACE(line.toStdString());
        const bool valid = std::string(c.defect).empty();
        EXPECT_EQ(drawDefect(c.main, c.bonus, c.multiplier).toStdString(), c.defect);

        const auto service = parseServiceBody(line.toLatin1());
        EXPECT_EQ(std::holds_alternative<std::vector<ServiceDraw>>(service), valid);

        // For an invalid line the CSV parser does not throw; it records one rejection whose reason
        // is the defect text.
        const CsvDraws csv = parseDrawCsv(("2017-01-07," + line).toLatin1());
        EXPECT_EQ(csv.draws.size(), valid ? 1U : 0U);
        if (!valid) {
            ASSERT_EQ(csv.rejected.size(), 1U);
            EXPECT_EQ(csv.rejected[0].reason.toStdString(), c.defect);
        }

        // The database is removed before each case so the exists check below sees only this case's
        // write.
        QFile::remove(db);
        // The multiplier is clamped to 255. For the 256 case this makes the entered draw valid,
        // which is why the else-branch skips that case.
        const TZiehung entered = enteredDraw(TZiehung{}, dayNumberFromDate(QDate(2017, 1, 7)), c.main,
                                             c.bonus, std::min(c.multiplier, 255));
        if (valid) {
            EXPECT_NO_THROW(storeEnteredDraw(db, entered, QDate(2017, 2, 1)));
        } else if (c.multiplier <= 255) {
            // A refused entry must throw DrawFileError and leave no database file behind.
            EXPECT_THROW(storeEnteredDraw(db, entered, QDate(2017, 2, 1)), DrawFileError);
            EXPECT_FALSE(QFile::exists(db));
        }
    }
}

} // namespace
} // namespace kk
