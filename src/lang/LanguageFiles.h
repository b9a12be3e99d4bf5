#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace kk {

/// One of the nine languages of the menu "Sprache/&Language".
struct Language {
    int number;          ///< the stored language number (setting "Sprache")
    const char* code;    ///< file code: land/Kron_<code>.txt
    const char* item;    ///< object name of its menu item
    const char* caption; ///< its own name, UTF-8
    int tag;             ///< 1: the caption stays as designed whatever the language
    const char* locale;  ///< how numbers are written in it (QLocale name)
};

/// The nine languages in menu order.
const std::array<Language, 9>& languages();
/// The language of a stored number; none for any other number.
std::optional<Language> languageByNumber(int number);
/// The language of a file code ("en"); none for any other code.
std::optional<Language> languageByCode(const QString& code);

/// The folder of the language files under the program's resource folder ("land/").
QString languageFolder(const QString& resourceFolder);
/// land/kronkugel.txt: five lines per translatable control.
QString listFilePath(const QString& languageFolder);
/// land/kronkugel.scopes: one line per list entry, where the control's shortcut letter is live:
/// its window and the tab pages it lies on ("Form1/TabSheet6/TabSheet9"), "-" for a control that
/// is never shown. Two controls whose scopes are equal or one within the other are shown together.
QString scopeFilePath(const QString& languageFolder);
/// land/Kron_<code>.txt: two lines per control, in list order.
QString languageFilePath(const QString& languageFolder, const QString& code);
/// The message file of a language file: its name + ".meld".
QString messageFilePath(const QString& languageFile);

/// Lines per list entry and per language-file entry.
inline constexpr int kListLinesPerEntry = 5;
inline constexpr int kLanguageLinesPerEntry = 2;
/// How many entries the search examines: the search start and the ten after it.
inline constexpr int kEntrySearchWidth = 11;

/// Finds list entries for the controls of a walk. Each search examines the search start and the
/// ten entries after it; a match moves the search start there. Window and control names are
/// compared trimmed, exactly, case-sensitive; lines beyond the end of the list read as empty.
class EntryFinder {
public:
    explicit EntryFinder(const QStringList& listLines) : m_list(listLines) {}

    /// The entry of `control` owned by `window` ("" for a window of the application itself).
    std::optional<int> find(const QString& window, const QString& control);
    /// The first entry of a window: its own entry, else the first entry of a control it owns.
    std::optional<int> firstEntryOf(const QString& window) const;
    int searchStart() const { return m_start; }
    void setSearchStart(int entry) { m_start = entry; }
    int entryCount() const { return static_cast<int>((m_list.size() + kListLinesPerEntry - 1) / kListLinesPerEntry); }

private:
    QString line(qsizetype index) const { return index < m_list.size() ? m_list[index].trimmed() : QString(); }

    const QStringList& m_list;
    int m_start = 0;
};

/// What a language file gives an entry. A line the file does not have is absent: the control keeps
/// the text it has, rather than a short file blanking the captions past its end.
struct EntryTexts {
    std::optional<QString> caption;
    std::optional<QString> hint;
};
EntryTexts entryTexts(const QStringList& languageLines, int entry);

/// The text files read so far, each read again only when its size or modification time changed,
/// so that an edited file takes effect at the next use without every use reading the disk.
class TextFileCache {
public:
    /// The lines of the file at `path`, or none when it is missing or cannot be read.
    const QStringList* lines(const QString& path);
    /// How many times a file was actually read (for tests and benchmarks).
    int reads() const { return m_reads; }

private:
    struct Entry {
        qint64 size = -1;
        QDateTime modified;
        bool readable = false;
        QStringList lines;
    };
    QHash<QString, Entry> m_files;
    int m_reads = 0;
};

/// The caption of the language menu, the same in every language, and the scope of its shortcut.
inline constexpr char kLanguageMenuCaption[] = "Sprache/&Language";
inline constexpr char kLanguageMenuScope[] = "Form1";

/// The shortcut letter of a caption, lower case: the character after its first single '&' ("&&"
/// is a plain '&'); none when it has no shortcut.
std::optional<QChar> shortcutLetter(const QString& caption);

/// Whether controls of these two shortcut scopes are shown together.
bool scopesOverlap(const QString& a, const QString& b);

/// One finding of the language check.
struct LanguageProblem {
    QString file;   ///< file name within the folder
    int line = 0;   ///< 1-based line, 0 for the whole file
    QString text;   ///< what is wrong (English)
};

/// Checks a folder of language files for translators: the list file exists and has whole entries;
/// when `expectedEntries` is given (window and control name per entry, from the program's own
/// list), the list names exactly those; every language file has two lines per entry and every
/// message file `messageRows` lines; a message row keeps the placeholders (%1, %2 ..., and Qt's
/// %v, %m, %p of a progress bar) of the corresponding row of `referenceMessages`; no file holds
/// bytes that decode to U+FFFD; within one scope (the scope file), no two captions of a language
/// file share a shortcut letter.
std::vector<LanguageProblem> checkLanguageFolder(const QString& folder, int messageRows,
                                                 const QStringList& referenceMessages,
                                                 const std::optional<QStringList>& expectedList);

} // namespace kk
