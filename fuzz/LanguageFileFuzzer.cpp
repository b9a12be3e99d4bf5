// A list, language or message file as outside input: whatever a translator's editor wrote. The
// reader takes any bytes. Its lines hold no line break; text that came as UTF-8 or UTF-16 reads
// back the same from its own UTF-8; the entry search and the texts of every entry stay inside
// what was read.

#include "lang/LanguageFiles.h"
#include "lang/TextFile.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = kk::decodeText(bytes);
    const QStringList lines = kk::splitLines(text);
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) {
            std::abort();
        }
    }
    // Whatever was decoded is text: written as UTF-8 with a mark, it reads back unchanged.
    bool wellFormed = true;
    for (const QChar c : text) {
        wellFormed = wellFormed && !c.isSurrogate() && c != QChar::ReplacementCharacter;
    }
    if (wellFormed && kk::decodeText(QByteArray("\xEF\xBB\xBF") + text.toUtf8()) != text) {
        std::abort();
    }
    // The file as a list: every control the search finds lies within the list and within eleven
    // entries of where it started.
    kk::EntryFinder finder(lines);
    for (qsizetype k = 0; k + 1 < lines.size() && k < 400; k += kk::kListLinesPerEntry) {
        const int start = finder.searchStart();
        const auto entry = finder.find(lines[k], lines[k + 1]);
        if (entry && (*entry < start || *entry >= start + kk::kEntrySearchWidth ||
                      static_cast<qsizetype>(*entry) * kk::kListLinesPerEntry >= lines.size())) {
            std::abort();
        }
        // The same file as a language file: an entry's texts are lines it has, or absent.
        const kk::EntryTexts texts = kk::entryTexts(lines, static_cast<int>(k));
        if (texts.hint && !texts.caption) {
            std::abort();
        }
    }
    // The same lines as captions and as a scope file: a shortcut letter is one that follows an
    // '&' in its caption, and scopes overlap both ways or not at all.
    for (qsizetype i = 0; i < lines.size() && i < 400; ++i) {
        if (const auto letter = kk::shortcutLetter(lines[i])) {
            bool marked = false;
            for (qsizetype c = 0; c + 1 < lines[i].size(); ++c) {
                marked = marked || (lines[i][c] == QLatin1Char('&') && lines[i][c + 1].toLower() == *letter);
            }
            if (!marked) {
                std::abort();
            }
        }
        if (i > 0 && kk::scopesOverlap(lines[i - 1], lines[i]) != kk::scopesOverlap(lines[i], lines[i - 1])) {
            std::abort();
        }
    }
    return 0;
}
