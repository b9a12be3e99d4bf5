#include "generate/NumberList.h"

#include "base/BoxValue.h"
#include "base/FileAccess.h"
#include "base/MessageTable.h"

#include <QFile>
#include <QFileInfo>

#include <cstddef>

namespace kk {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw NumberListError(text.toStdString());
}

// The longest weight text an error message quotes in full.
constexpr qsizetype kQuotedWeight = 40;

} // namespace

NumberList withSavedWeights(NumberList list) {
    for (NumberListEntry& entry : list) {
        if (entry.checked && entry.weight.isEmpty()) {
            entry.weight = QStringLiteral("1");
        }
    }
    return list;
}

QByteArray numberListFileBytes(const NumberList& list) {
    QByteArray bytes;
    for (const NumberListEntry& entry : withSavedWeights(list)) {
        if (entry.checked) {
            // Weights are digits; anything else a loaded file brought goes back in the code page
            // it came in.
            bytes += entry.weight.toLatin1();
        }
        bytes += "\r\n";
    }
    return bytes;
}

NumberList readNumberList(QIODevice& device) {
    QByteArray bytes(kMaxListFileBytes, Qt::Uninitialized);
    qsizetype size = 0;
    while (size < kMaxListFileBytes) {
        const qint64 got = device.read(bytes.data() + size, kMaxListFileBytes - size);
        if (got < 0) {
            fail(kk::text(kk::msg::ListCannotBeRead).arg(device.errorString()));
        }
        if (got == 0) {
            break;
        }
        size += static_cast<qsizetype>(got);
    }
    bytes.truncate(size);

    NumberList list;
    qsizetype start = 0;
    for (NumberListEntry& entry : list) {
        QByteArrayView line;
        if (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            const qsizetype next = end < 0 ? bytes.size() : end + 1;
            if (end < 0) {
                end = bytes.size();
            }
            line = QByteArrayView(bytes).sliced(start, end - start);
            if (line.endsWith('\r')) {
                line.chop(1);
            }
            start = next;
        }
        entry.checked = !line.isEmpty();
        entry.weight = entry.checked ? QString::fromLatin1(line) : QStringLiteral("1");
    }
    return list;
}

NumberList loadNumberList(const QString& path) {
    QFile file(path);
    const QString failure = openRegularFile(file);
    if (!failure.isEmpty()) {
        fail(kk::text(kk::msg::ListFileCannotBeOpened).arg(path, failure));
    }
    try {
        return readNumberList(file);
    } catch (const NumberListError&) {
        fail(kk::text(kk::msg::ListFileCannotBeRead).arg(path, file.errorString()));
    }
}

void saveNumberList(const QString& path, const NumberList& list) {
    try {
        writeFileAtomically(path, numberListFileBytes(list));
    } catch (const FileError& error) {
        fail(QString::fromUtf8(error.what()));
    }
}

NumberList numberListFromCounts(const std::array<int, kListNumbers + 1>& counts) {
    NumberList list;
    for (int n = 1; n <= kListNumbers; ++n) {
        NumberListEntry& entry = list[static_cast<std::size_t>(n - 1)];
        const int count = counts[static_cast<std::size_t>(n)];
        entry.checked = count > 0;
        entry.weight = QString::number(count);
    }
    return list;
}

std::variant<std::vector<std::uint8_t>, WeightError> poolFromWeights(const NumberList& list) {
    std::vector<std::uint8_t> pool;
    for (int n = 1; n <= kListNumbers; ++n) {
        const NumberListEntry& entry = list[static_cast<std::size_t>(n - 1)];
        if (!entry.checked) {
            continue;
        }
        const std::optional<int> weight =
            entry.weight.isEmpty() ? std::optional<int>(0) : strToInt(entry.weight);
        if (!weight || *weight > kMaxWeight) {
            return WeightError{n, entry.weight};
        }
        // A weight of 0 counts like 1: a ticked number always gets in.
        const int entries = *weight == 0 ? 2 : *weight + 1;
        if (entries > 0) {
            pool.insert(pool.end(), static_cast<std::size_t>(entries), static_cast<std::uint8_t>(n));
        }
    }
    return pool;
}

QString weightErrorText(const WeightError& error) {
    QString text = error.text;
    if (text.size() > kQuotedWeight) {
        text = text.left(kQuotedWeight) + QStringLiteral("…");
    }
    return kk::text(kk::msg::ListWeightInvalid)
        .arg(QString::number(error.number), QString::number(kMaxWeight), text);
}

} // namespace kk
