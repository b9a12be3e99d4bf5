#include "lang/LanguageFiles.h"

#include "lang/TextFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kk {

const std::array<Language, 9>& languages() {
    static const std::array<Language, 9> table = {{
        {1, "de", "Deutsch1", "deutsch", 1, "de_DE"},
        {2, "en", "Englich1", "english", 1, "en_GB"},
        {4, "es", "Spanisch1", "español", 1, "es_ES"},
        {7, "pt", "Portogiesisch1", "português", 0, "pt_PT"},
        {3, "fr", "Franz1", "français", 1, "fr_FR"},
        {5, "it", "Italenisch1", "italiano", 1, "it_IT"},
        {6, "ru", "Russisch1", "русский", 1, "ru_RU"},
        {8, "cn", "N2", "中文", 0, "zh_CN"},
        {9, "in", "Hindi", "हिंदी", 0, "hi_IN"},
    }};
    return table;
}

std::optional<Language> languageByNumber(int number) {
    for (const Language& language : languages()) {
        if (language.number == number) {
            return language;
        }
    }
    return std::nullopt;
}

QString languageFolder(const QString& resourceFolder) {
    return resourceFolder + QStringLiteral("land/");
}

QString listFilePath(const QString& languageFolder) {
    return languageFolder + QStringLiteral("kronkugel.txt");
}

QString scopeFilePath(const QString& languageFolder) {
    return languageFolder + QStringLiteral("kronkugel.scopes");
}

std::optional<QChar> shortcutLetter(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            continue;
        }
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i; // "&&" shows one '&'
            continue;
        }
        return caption[i + 1].toLower();
    }
    return std::nullopt;
}

bool scopesOverlap(const QString& a, const QString& b) {
    if (a == QLatin1String("-") || b == QLatin1String("-") || a.isEmpty() || b.isEmpty()) {
        return false;
    }
    const auto within = [](const QString& inner, const QString& outer) {
        return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
    };
    return within(a, b) || within(b, a);
}

QString languageFilePath(const QString& languageFolder, const QString& code) {
    return languageFolder + QStringLiteral("Kron_") + code + QStringLiteral(".txt");
}

QString messageFilePath(const QString& languageFile) {
    return languageFile + QStringLiteral(".meld");
}

std::optional<Language> languageByCode(const QString& code) {
    for (const Language& language : languages()) {
        if (code == QLatin1String(language.code)) {
            return language;
        }
    }
    return std::nullopt;
}

std::optional<int> EntryFinder::find(const QString& window, const QString& control) {
    const QString wantedWindow = window.trimmed();
    const QString wantedControl = control.trimmed();
    for (int k = m_start; k < m_start + kEntrySearchWidth; ++k) {
        const qsizetype first = static_cast<qsizetype>(k) * kListLinesPerEntry;
        if (line(first) == wantedWindow && line(first + 1) == wantedControl) {
            m_start = k;
            return k;
        }
    }
    return std::nullopt;
}

std::optional<int> EntryFinder::firstEntryOf(const QString& window) const {
    const QString wanted = window.trimmed();
    for (int k = 0; k < entryCount(); ++k) {
        const qsizetype first = static_cast<qsizetype>(k) * kListLinesPerEntry;
        const QString owner = line(first);
        if ((owner.isEmpty() && line(first + 1) == wanted) || owner == wanted) {
            return k;
        }
    }
    return std::nullopt;
}

EntryTexts entryTexts(const QStringList& languageLines, int entry) {
    EntryTexts texts;
    const qsizetype first = static_cast<qsizetype>(entry) * kLanguageLinesPerEntry;
    if (first < languageLines.size()) {
        texts.caption = languageLines[first];
    }
    if (first + 1 < languageLines.size()) {
        texts.hint = languageLines[first + 1];
    }
    return texts;
}

const QStringList* TextFileCache::lines(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        m_files.remove(path);
        return nullptr;
    }
    Entry& entry = m_files[path];
    const QDateTime modified = info.lastModified();
    if (entry.size != info.size() || entry.modified != modified) {
        ++m_reads;
        entry.size = info.size();
        entry.modified = modified;
        entry.lines.clear();
        entry.readable = readTextLines(path, entry.lines);
    }
    return entry.readable ? &entry.lines : nullptr;
}

namespace {

// The placeholders of a text, sorted: "%2 of %1" and "%1 von %2" hold the same ones. Besides the
// program's %1, %2 … they are Qt's own of a progress bar: %v (value), %m (maximum), %p (percent).
QStringList placeholders(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%(\\d+|[mpv](?!\\w))"));
    QStringList found;
    auto matches = marker.globalMatch(text);
    while (matches.hasNext()) {
        found.append(matches.next().captured(0));
    }
    std::sort(found.begin(), found.end());
    return found;
}

QString name(const QString& path) {
    return QFileInfo(path).fileName();
}

// Captions of one language file that share a shortcut letter where they are shown together.
void checkShortcuts(const QString& path, const QStringList& list, const QStringList& scopes,
                    const QStringList& lines, std::vector<LanguageProblem>& problems) {
    const qsizetype entries = std::min(scopes.size(), list.size() / kListLinesPerEntry);
    struct Shortcut {
        qsizetype entry;
        QChar letter;
    };
    std::vector<Shortcut> shortcuts;
    for (qsizetype k = 0; k < entries; ++k) {
        if (const auto letter = shortcutLetter(lines.value(k * kLanguageLinesPerEntry))) {
            shortcuts.push_back({k, *letter});
        }
    }
    const auto control = [&list](qsizetype entry) {
        return list[entry * kListLinesPerEntry].trimmed() + QLatin1Char('.') +
               list[entry * kListLinesPerEntry + 1].trimmed();
    };
    // The language menu keeps its caption in every language.
    const QString languageMenu = QString::fromUtf8(kLanguageMenuCaption);
    const QString languageMenuScope = QString::fromUtf8(kLanguageMenuScope);
    for (const Shortcut& b : shortcuts) {
        if (b.letter == shortcutLetter(languageMenu) &&
            scopesOverlap(scopes[b.entry].trimmed(), languageMenuScope)) {
            problems.push_back(
                {name(path), static_cast<int>(b.entry * kLanguageLinesPerEntry + 1),
                 QStringLiteral("the shortcut &%1 of \"%2\" (%3) is also that of the language menu "
                                "\"%4\", shown at the same time")
                     .arg(QString(b.letter).toUpper(), lines[b.entry * kLanguageLinesPerEntry],
                          control(b.entry), languageMenu)});
        }
    }
    for (std::size_t j = 0; j < shortcuts.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            const Shortcut& a = shortcuts[i];
            const Shortcut& b = shortcuts[j];
            if (a.letter != b.letter ||
                !scopesOverlap(scopes[a.entry].trimmed(), scopes[b.entry].trimmed())) {
                continue;
            }
            problems.push_back(
                {name(path), static_cast<int>(b.entry * kLanguageLinesPerEntry + 1),
                 QStringLiteral("the shortcut &%1 of \"%2\" (%3) is also that of \"%4\" (%5), "
                                "shown at the same time")
                     .arg(QString(b.letter).toUpper(), lines[b.entry * kLanguageLinesPerEntry],
                          control(b.entry), lines[a.entry * kLanguageLinesPerEntry], control(a.entry))});
            break;
        }
    }
}

void checkDecoding(const QString& path, const QStringList& lines, std::vector<LanguageProblem>& problems) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QChar::ReplacementCharacter)) {
            problems.push_back({name(path), static_cast<int>(i + 1),
                                QStringLiteral("holds bytes that are no text in its encoding")});
            return;
        }
    }
}

} // namespace

std::vector<LanguageProblem> checkLanguageFolder(const QString& folder, int messageRows,
                                                 const QStringList& referenceMessages,
                                                 const std::optional<QStringList>& expectedList) {
    std::vector<LanguageProblem> problems;
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QString listPath = listFilePath(base);
    QStringList list;
    QString why;
    if (!readTextLines(listPath, list, &why)) {
        problems.push_back({name(listPath), 0, QStringLiteral("the list file %1").arg(why)});
        return problems;
    }
    checkDecoding(listPath, list, problems);
    if (list.size() % kListLinesPerEntry != 0) {
        problems.push_back({name(listPath), static_cast<int>(list.size()),
                            QStringLiteral("has %1 lines, not a whole number of %2-line entries")
                                .arg(list.size())
                                .arg(kListLinesPerEntry)});
    }
    const int entries = static_cast<int>(list.size() / kListLinesPerEntry);
    if (expectedList) {
        // Entry by entry against the program's own list, by window and control name.
        const int expectedEntries = static_cast<int>(expectedList->size() / kListLinesPerEntry);
        for (int k = 0; k < std::max(entries, expectedEntries); ++k) {
            const auto key = [](const QStringList& lines, int entry) {
                const qsizetype first = static_cast<qsizetype>(entry) * kListLinesPerEntry;
                return first + 1 < lines.size()
                           ? lines[first].trimmed() + QLatin1Char('.') + lines[first + 1].trimmed()
                           : QString();
            };
            const QString have = key(list, k);
            const QString want = key(*expectedList, k);
            if (have != want) {
                problems.push_back(
                    {name(listPath), k * kListLinesPerEntry + 1,
                     want.isEmpty() ? QStringLiteral("entry %1 (%2) names no control of the program").arg(k).arg(have)
                     : have.isEmpty()
                         ? QStringLiteral("entry %1 is missing: the program has %2 there").arg(k).arg(want)
                         : QStringLiteral("entry %1 is %2, the program has %3 there").arg(k).arg(have, want)});
                break;
            }
        }
    }
    const QString scopePath = scopeFilePath(base);
    QStringList scopes;
    if (!readTextLines(scopePath, scopes, &why)) {
        problems.push_back({name(scopePath), 0, QStringLiteral("the shortcut scope file %1").arg(why)});
        scopes.clear();
    } else if (scopes.size() != entries) {
        problems.push_back({name(scopePath), static_cast<int>(scopes.size()),
                            QStringLiteral("has %1 lines; the list's %2 entries need one each")
                                .arg(scopes.size())
                                .arg(entries)});
    }
    for (const Language& language : languages()) {
        const QString code = QString::fromLatin1(language.code);
        const QString path = languageFilePath(base, code);
        QStringList lines;
        if (!readTextLines(path, lines, &why)) {
            problems.push_back({name(path), 0, QStringLiteral("the language file %1").arg(why)});
        } else {
            checkDecoding(path, lines, problems);
            checkShortcuts(path, list, scopes, lines, problems);
            if (lines.size() != qsizetype(entries) * kLanguageLinesPerEntry) {
                problems.push_back({name(path), static_cast<int>(lines.size()),
                                    QStringLiteral("has %1 lines; the list's %2 entries need %3")
                                        .arg(lines.size())
                                        .arg(entries)
                                        .arg(entries * kLanguageLinesPerEntry)});
            }
        }
        const QString meldPath = messageFilePath(path);
        if (!readTextLines(meldPath, lines, &why)) {
            problems.push_back({name(meldPath), 0, QStringLiteral("the message file %1").arg(why)});
            continue;
        }
        checkDecoding(meldPath, lines, problems);
        if (lines.size() != messageRows) {
            problems.push_back({name(meldPath), static_cast<int>(lines.size()),
                                QStringLiteral("has %1 lines; the message table has %2 rows")
                                    .arg(lines.size())
                                    .arg(messageRows)});
        }
        for (qsizetype row = 0; row < std::min(lines.size(), referenceMessages.size()); ++row) {
            if (placeholders(lines[row]) != placeholders(referenceMessages[row])) {
                problems.push_back({name(meldPath), static_cast<int>(row + 1),
                                    QStringLiteral("row %1 has the placeholders \"%2\" where the program fills "
                                                   "\"%3\"")
                                        .arg(row)
                                        .arg(placeholders(lines[row]).join(QLatin1Char(' ')),
                                             placeholders(referenceMessages[row]).join(QLatin1Char(' ')))});
            }
        }
    }
    return problems;
}

} // namespace kk
