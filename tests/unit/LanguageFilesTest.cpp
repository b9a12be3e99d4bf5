/*
 * Tests the layer that language files are read through and the checks built on it. decodeText
 * detects the encoding of raw bytes, splitLines breaks the text into lines, and readTextLines
 * refuses files it should not read. TextFileCache rereads a file only when its size or time
 * changed. EntryFinder and entryTexts look up entries of the control list and their caption and
 * hint. checkLanguageFolder combines these over a temporary folder and reports each problem as a
 * file and a line.
 */
#include "base/MessageTable.h"
#include "lang/LanguageFiles.h"
#include "lang/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Writes the little-endian byte-order mark, then each UTF-16 code unit low byte first, the way an
// editor saving UTF-16 LE does.
QByteArray utf16le(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// The same as utf16le, but with the big-endian mark and the high byte first.
QByteArray utf16be(const QString& text) {
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return bytes;
}

TEST(TextFile, DecodesEveryEncodingAUsersEditorMayWrite) {
    const QString russian = QStringLiteral("Сохранить\nВыход");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"UTF-16 little-endian", utf16le(russian), russian},
        {"UTF-16 big-endian", utf16be(russian), russian},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + russian.toUtf8(), russian},
        {"UTF-8 without mark", QStringLiteral("Übernehmen € 中国的").toUtf8(), QStringLiteral("Übernehmen € 中国的")},
        // Not UTF-8: Windows-1252, where 0x80 is the euro sign and 0xE4 is ä.
        {"Windows-1252", QByteArray("\x80 f\xE4llig \x93x\x94"), QStringLiteral("€ fällig “x”")},
        {"undefined Windows-1252 byte", QByteArray("a\x81"), QStringLiteral("a\u0081")},
        {"plain ASCII", QByteArray("Tip"), QStringLiteral("Tip")},
        {"only a mark", QByteArray("\xFF\xFE"), QString()},
        // A mark followed by an odd number of bytes: the cut-off unit is not text.
        {"odd UTF-16", QByteArray("\xFF\xFE\x41\x00\x42", 5), QStringLiteral("A\uFFFD")},
    };
    // Each case prints its name on failure, so a single wrong decoding stands out among the
    // others. An undefined Windows-1252 byte keeps its value as a control character, and a mark
    // with nothing after it yields empty text.
    for (const Case& c : cases) {
        EXPECT_EQ(kk::decodeText(c.bytes), c.text) << c.name;
    }
}

TEST(TextFile, EndsLinesAtEveryKindOfBreak) {
    // CRLF, LF and a lone CR each end a line, and CRLF counts as one break, not two.
    EXPECT_EQ(kk::splitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    // A break at the very end opens no extra empty line, but an empty line between two breaks is
    // kept.
    EXPECT_EQ(kk::splitLines(QStringLiteral("a\n\nb\n")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(kk::splitLines(QStringLiteral("a\r\n")), QStringList{"a"});
    // A lone break is one empty line, while empty text has no lines at all.
    EXPECT_EQ(kk::splitLines(QStringLiteral("\n")), QStringList{""});
    EXPECT_TRUE(kk::splitLines(QString()).isEmpty());
}

class LanguageFolderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns void because gtest's ASSERT macros work only in void functions; a failed open
    // returns from this helper and marks the test failed.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Each test gets a fresh folder, which QTemporaryDir deletes with its contents when the
    // fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(LanguageFolderTest, ReadsOnlyRegularFilesOfBoundedSize) {
    QStringList lines;
    QString why;
    // On refusal, why receives the message text; a missing file gives FileDoesNotExist.
    EXPECT_FALSE(kk::readTextLines(path("missing.txt"), lines, &why));
    EXPECT_EQ(why, kk::text(kk::msg::FileDoesNotExist));

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    EXPECT_FALSE(kk::readTextLines(path("folder.txt"), lines, &why));

    // A named pipe without a writer: refused at once rather than waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    // Unlike the folder case, the reason is checked here as well: FileNotRegular.
    EXPECT_FALSE(kk::readTextLines(path("pipe.txt"), lines, &why));
    EXPECT_EQ(why, kk::text(kk::msg::FileNotRegular));

    // One byte over kMaxTextFileBytes is refused; the message is filled with 8, the limit shown in
    // MiB.
    write(QStringLiteral("huge.txt"), QByteArray(kk::kMaxTextFileBytes + 1, 'x'));
    EXPECT_FALSE(kk::readTextLines(path("huge.txt"), lines, &why));
    EXPECT_EQ(why, kk::text(kk::msg::FileLargerThanMiB).arg(8));

    QByteArray many;
    // The file stays within the size limit, and all 100000 lines must come back.
    for (int i = 0; i < 100000; ++i) {
        many.append("line\n");
    }
    write(QStringLiteral("many.txt"), many);
    ASSERT_TRUE(kk::readTextLines(path("many.txt"), lines));
    EXPECT_EQ(lines.size(), 100000);

    QByteArray binary;
    for (int i = 0; i < 4096; ++i) {
        // Because 151 is odd, each run of 256 bytes takes every byte value once, control bytes and
        // invalid UTF-8 included, and the file is still read.
        binary.append(static_cast<char>((i * 151) & 0xFF));
    }
    write(QStringLiteral("binary.txt"), binary);
    EXPECT_TRUE(kk::readTextLines(path("binary.txt"), lines));
}

// Entries of window "W": entry k names control "C<k>".
QStringList listOf(const QStringList& controls) {
    QStringList lines;
    for (const QString& control : controls) {
        lines << QStringLiteral("W") << control << QString() << QString() << QStringLiteral("0");
    }
    return lines;
}

TEST(EntryFinder, LooksAtTheSearchStartAndTheTenEntriesAfterIt) {
    QStringList controls;
    for (int k = 0; k < 30; ++k) {
        controls << QStringLiteral("C%1").arg(k);
    }
    const QStringList list = listOf(controls);
    kk::EntryFinder finder(list);
    // The finder starts at entry 0 and may look at it and the ten entries after it, so C10 at
    // entry 10 is the farthest it can reach. A hit moves the search start to the found entry.
    EXPECT_EQ(finder.find(QStringLiteral("W"), QStringLiteral("C10")), 10); // start 0 + 10
    EXPECT_EQ(finder.searchStart(), 10);
    // From start 10, C21 is eleven entries ahead and out of reach, and a miss leaves the start
    // where it was.
    EXPECT_EQ(finder.find(QStringLiteral("W"), QStringLiteral("C21")), std::nullopt); // 11 ahead
    EXPECT_EQ(finder.searchStart(), 10);                                                // kept
    EXPECT_EQ(finder.find(QStringLiteral("W"), QStringLiteral("C3")), std::nullopt);   // behind
    // C20 is ten ahead of start 10 and is found once the blanks around window and control are
    // trimmed; the start then moves to 20.
    EXPECT_EQ(finder.find(QStringLiteral(" W "), QStringLiteral("C20 ")), 20);         // trimmed
    EXPECT_EQ(finder.find(QStringLiteral("W"), QStringLiteral("c21")), std::nullopt);  // case counts
    EXPECT_EQ(finder.find(QStringLiteral("X"), QStringLiteral("C21")), std::nullopt);  // window counts
    // firstEntryOf ignores the search start, which is now 20, and finds the window's first entry
    // at 0.
    EXPECT_EQ(finder.firstEntryOf(QStringLiteral("W")), 0);
    EXPECT_EQ(finder.firstEntryOf(QStringLiteral("Z")), std::nullopt);

    // A list cut inside an entry: its missing lines read as empty.
    QStringList cut = listOf({QStringLiteral("A")});
    cut.append(QStringLiteral("W"));
    kk::EntryFinder cutFinder(cut);
    // The lone W forms entry 1; its missing control line reads as an empty string, so it matches
    // an empty control name.
    EXPECT_EQ(cutFinder.find(QStringLiteral("W"), QString()), 1);
}

TEST(EntryTexts, AMissingLineLeavesTheTextAndAnEmptyLineEmptiesIt) {
    const QStringList language{QStringLiteral("Save"), QString(), QStringLiteral("Load")};
    const kk::EntryTexts first = kk::entryTexts(language, 0);
    EXPECT_EQ(first.caption, QStringLiteral("Save"));
    EXPECT_EQ(first.hint, QString()); // present and empty
    const kk::EntryTexts second = kk::entryTexts(language, 1);
    EXPECT_EQ(second.caption, QStringLiteral("Load"));
    EXPECT_FALSE(second.hint.has_value());
    EXPECT_FALSE(kk::entryTexts(language, 2).caption.has_value());
}

TEST_F(LanguageFolderTest, TheCacheReadsAFileAgainOnlyWhenItChanged) {
    write(QStringLiteral("Kron_en.txt"), "Save\nhint\n");
    kk::TextFileCache cache;
    // reads() counts actual file reads, so the second call must be answered from the cache.
    ASSERT_NE(cache.lines(path("Kron_en.txt")), nullptr);
    ASSERT_NE(cache.lines(path("Kron_en.txt")), nullptr);
    EXPECT_EQ(cache.reads(), 1);

    // The new content has a different size, which alone makes the cache read the file again.
    write(QStringLiteral("Kron_en.txt"), "Store\nhint\nmore\n"); // another size
    const QStringList* lines = cache.lines(path("Kron_en.txt"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->value(0), QStringLiteral("Store"));
    EXPECT_EQ(cache.reads(), 2);

    // The same size, a later time: an editor that replaced one letter.
    write(QStringLiteral("Kron_en.txt"), "Stora\nhint\nmore\n");
    QFile file(path("Kron_en.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moves the modification time five seconds ahead so that it differs from the earlier write;
    // with the size unchanged, only the time shows that the file is new.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(cache.lines(path("Kron_en.txt"))->value(0), QStringLiteral("Stora"));

    QFile::remove(path("Kron_en.txt"));
    // Once the file is gone, the cache returns null instead of the old lines.
    EXPECT_EQ(cache.lines(path("Kron_en.txt")), nullptr);
}

TEST_F(LanguageFolderTest, TheCheckNamesWhatATranslatorGotWrong) {
    const QStringList list = listOf({QStringLiteral("A"), QStringLiteral("B")});
    // kronkugel.txt holds the control list, and each language's Kron_<code>.txt and its .meld
    // message file are checked against it and against reference.
    write(QStringLiteral("kronkugel.txt"), list.join(QLatin1Char('\n')).toUtf8() + "\n");
    // B lies on a page of the window A is in: both are shown together.
    write(QStringLiteral("kronkugel.scopes"), "W\nW/Page\n");
    const int rows = 63;
    QStringList reference(rows, QString());
    reference[62] = QStringLiteral("%1 von %2");
    QStringList messages = reference;
    // Only the last of the 63 message lines has placeholders; reordered placeholders are accepted
    // as long as both are present.
    messages[62] = QStringLiteral("%2 of %1");
    for (const kk::Language& language : kk::languages()) {
        const QString code = QString::fromLatin1(language.code);
        // The four lines give the entries A and B each a caption and an empty hint.
        write(QStringLiteral("Kron_%1.txt").arg(code), "a\n\nb\n\n");
        write(QStringLiteral("Kron_%1.txt.meld").arg(code), messages.join(QLatin1Char('\n')).toUtf8() + "\n");
    }
    // With every file complete and matching, no problem is reported.
    EXPECT_TRUE(kk::checkLanguageFolder(dir.path(), rows, reference, list).empty());

    write(QStringLiteral("Kron_fr.txt"), "a\n\nb\n");                           // a line short
    messages[62] = QStringLiteral("%1 of");                                     // a placeholder lost
    write(QStringLiteral("Kron_it.txt.meld"), messages.join(QLatin1Char('\n')).toUtf8() + "\n");
    write(QStringLiteral("Kron_ru.txt"), QByteArray("\xFF\xFE\x41\x00\x0A\x00\x42", 7)); // odd UTF-16
    QFile::remove(path("Kron_cn.txt.meld"));
    write(QStringLiteral("Kron_es.txt"), "&a\n\n&Ab\n\n");    // one shortcut twice
    write(QStringLiteral("Kron_pt.txt"), "&a\n\n&&a &b\n\n"); // "&&" is no shortcut
    const auto problems = kk::checkLanguageFolder(dir.path(), rows, reference,
                                                  listOf({QStringLiteral("A"), QStringLiteral("C")}));
    QStringList found;
    for (const auto& problem : problems) {
        found << problem.file + QLatin1Char(':') + QString::number(problem.line);
    }
    // The order of the problems is asserted as well as their set.
    EXPECT_EQ(found, (QStringList{"kronkugel.txt:6", "Kron_es.txt:3", "Kron_fr.txt:3", "Kron_it.txt.meld:63",
                                  "Kron_ru.txt:2", "Kron_ru.txt:2", "Kron_cn.txt.meld:0"}))
        << found.join(QLatin1Char(' ')).toStdString();

    // Controls never shown together, or never shown at all, may share a letter.
    write(QStringLiteral("kronkugel.scopes"), "W/Page1\nW/Page2\n");
    QStringList apart;
    for (const auto& problem : kk::checkLanguageFolder(dir.path(), rows, reference, std::nullopt)) {
        apart << problem.file;
    }
    // Once the two scopes are separate pages, the a shared by both captions in Kron_es.txt is no
    // longer reported.
    EXPECT_FALSE(apart.contains(QStringLiteral("Kron_es.txt"))) << apart.join(QLatin1Char(' ')).toStdString();
}

TEST(Shortcuts, TheLetterAfterTheFirstSingleAmpersandInLowerCase) {
    const std::vector<std::pair<QString, std::optional<QChar>>> cases = {
        {QStringLiteral("&Calculate"), QChar(u'c')},    {QStringLiteral("Cl&ose"), QChar(u'o')},
        {QStringLiteral("Tom && Jerry"), std::nullopt}, {QStringLiteral("A && &B"), QChar(u'b')},
        {QStringLiteral("ends in &"), std::nullopt},    {QStringLiteral("С&истемы"), QChar(u'и')},
        {QStringLiteral("(&Z)"), QChar(u'z')},
    };
    for (const auto& [caption, letter] : cases) {
        // The shortcut is the lowercased letter after the first & that is not part of &&, Cyrillic
        // as well as Latin; a lone && or a trailing & gives none.
        EXPECT_EQ(kk::shortcutLetter(caption), letter) << caption.toStdString();
    }
    // Scopes overlap when they are equal or one is a path prefix of the other ending at a slash.
    // TabSheet6 is no prefix of TabSheet60, the scope - overlaps nothing, not even itself, and
    // Form1 does not overlap SystemForm.
    EXPECT_TRUE(kk::scopesOverlap(QStringLiteral("Form1"), QStringLiteral("Form1/TabSheet6/TabSheet9")));
    EXPECT_TRUE(kk::scopesOverlap(QStringLiteral("Form1/TabSheet6"), QStringLiteral("Form1/TabSheet6")));
    EXPECT_FALSE(kk::scopesOverlap(QStringLiteral("Form1/TabSheet6"), QStringLiteral("Form1/TabSheet60")));
    EXPECT_FALSE(kk::scopesOverlap(QStringLiteral("Form1/TabSheet1"), QStringLiteral("Form1/TabSheet6")));
    EXPECT_FALSE(kk::scopesOverlap(QStringLiteral("-"), QStringLiteral("-")));
    EXPECT_FALSE(kk::scopesOverlap(QStringLiteral("Form1"), QStringLiteral("SystemForm")));
}

} // namespace
