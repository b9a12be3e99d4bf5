#include "generate/NumberList.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using kk::NumberList;
using kk::NumberListEntry;
using kk::WeightError;

NumberListEntry& entry(NumberList& list, int number) {
    return list[static_cast<std::size_t>(number - 1)];
}

const NumberListEntry& entry(const NumberList& list, int number) {
    return list[static_cast<std::size_t>(number - 1)];
}

NumberList readBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return kk::readNumberList(buffer);
}

/// The list with only `ticked` ticked, each with the given weight text; the rest unticked with
/// the weight a loaded list gives them.
NumberList listOf(std::initializer_list<std::pair<int, QString>> ticked) {
    NumberList list;
    for (NumberListEntry& e : list) {
        e = {false, QStringLiteral("1")};
    }
    for (const auto& [number, weight] : ticked) {
        entry(list, number) = {true, weight};
    }
    return list;
}

/// A device that fails every read.
class FailingDevice : public QIODevice {
protected:
    qint64 readData(char*, qint64) override {
        setErrorString(QStringLiteral("disk gone"));
        return -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

TEST(NumberListTest, SavingFillsEmptyWeightsOfTickedNumbersAndWritesOneLinePerNumber) {
    NumberList list;
    entry(list, 3) = {true, QString()};
    entry(list, 7) = {true, QStringLiteral("4")};
    entry(list, 9) = {false, QStringLiteral("5")};

    const NumberList saved = kk::withSavedWeights(list);
    EXPECT_EQ(entry(saved, 3).weight, QStringLiteral("1"));
    EXPECT_EQ(entry(saved, 7).weight, QStringLiteral("4"));
    EXPECT_EQ(entry(saved, 9), entry(list, 9)) << "an unticked number keeps its weight";
    EXPECT_EQ(entry(saved, 1).weight, QString()) << "and so does one without a weight";

    const QByteArray bytes = kk::numberListFileBytes(list);
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 70);
    EXPECT_TRUE(lines.takeLast().isEmpty()) << "the last line ends in CR LF as well";
    for (int n = 1; n <= 69; ++n) {
        const QByteArray expected = n == 3 ? "1\r" : n == 7 ? "4\r" : "\r";
        EXPECT_EQ(lines[n - 1], expected) << "line " << n;
    }
}

// Blanks, a decimal point, a Latin-1 letter, a lone CR, a NUL byte and a doubled CR.
constexpr char kOddLines[] = " 7\r\n1.5\r\n\xE4\r\nx\ry\r\n\0z\r\n\r\r\n";

TEST(NumberListTest, ReadsLinesAsWeightsAndUnticksEmptyAndMissingLines) {
    struct Case {
        const char* name;
        QByteArray bytes;
        NumberList expected;
    };
    const Case cases[] = {
        {"ten lines", QByteArray("5\r\n").repeated(10),
         listOf({{1, "5"},
                 {2, "5"},
                 {3, "5"},
                 {4, "5"},
                 {5, "5"},
                 {6, "5"},
                 {7, "5"},
                 {8, "5"},
                 {9, "5"},
                 {10, "5"}})},
        {"empty file", QByteArray(), listOf({})},
        {"bare LF, empty lines between, no end after the last line", "3\n\n\r\n12\nabc",
         listOf({{1, "3"}, {4, "12"}, {5, "abc"}})},
        {"texts are taken as they are", QByteArray(kOddLines, sizeof kOddLines - 1),
         listOf({{1, " 7"},
                 {2, "1.5"},
                 {3, QStringLiteral("ä")},
                 {4, "x\ry"},
                 {5, QString(QChar(0)) + "z"},
                 {6, "\r"}})},
        {"lines after the 69th are ignored", QByteArray("\n").repeated(69) + "9\n", listOf({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readBytes(c.bytes), c.expected);
    }
}

TEST(NumberListTest, ReadingStopsAfterTheBytesAListCanNeed) {
    // A huge first line is cut where reading stops; the numbers after it count as past the end.
    QBuffer buffer;
    buffer.setData(QByteArray(10 * kk::kMaxListFileBytes, '7') + "\n5\n");
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const NumberList list = kk::readNumberList(buffer);
    EXPECT_EQ(buffer.pos(), kk::kMaxListFileBytes);
    EXPECT_EQ(entry(list, 1).weight.size(), kk::kMaxListFileBytes);
    EXPECT_FALSE(entry(list, 2).checked);
}

TEST(NumberListTest, ReadErrorsAndMissingOrWrongFilesEndTheLoad) {
    FailingDevice failing;
    ASSERT_TRUE(failing.open(QIODevice::ReadOnly));
    EXPECT_THROW(kk::readNumberList(failing), kk::NumberListError);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_THROW(kk::loadNumberList(folder.filePath(QStringLiteral("missing.vlw"))), kk::NumberListError);
    EXPECT_THROW(kk::loadNumberList(folder.path()), kk::NumberListError);
    EXPECT_THROW(kk::saveNumberList(folder.filePath(QStringLiteral("no/such/folder.vlw")), listOf({})),
                 kk::NumberListError);
}

TEST(NumberListTest, ASavedListLoadsBackWithItsWeights) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("20170120.vlw"));
    NumberList list;
    entry(list, 1) = {true, QStringLiteral("12")};
    entry(list, 2) = {true, QString()};
    entry(list, 40) = {false, QStringLiteral("3")};
    entry(list, 69) = {true, QStringLiteral("abc")};
    kk::saveNumberList(path, list);
    // Saving twice replaces the file.
    kk::saveNumberList(path, list);
    EXPECT_EQ(kk::loadNumberList(path), listOf({{1, "12"}, {2, "1"}, {69, "abc"}}));
}

TEST(NumberListTest, PoolCountsShowAsWeightsThatRebuildToOneEntryMore) {
    std::array<int, 70> counts{};
    counts[3] = 3;
    counts[5] = 1;
    counts[69] = 2;
    const NumberList list = kk::numberListFromCounts(counts);
    EXPECT_EQ(entry(list, 3), (NumberListEntry{true, QStringLiteral("3")}));
    EXPECT_EQ(entry(list, 5), (NumberListEntry{true, QStringLiteral("1")}));
    EXPECT_EQ(entry(list, 4), (NumberListEntry{false, QStringLiteral("0")}));

    const auto rebuilt = kk::poolFromWeights(list);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(rebuilt));
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(rebuilt),
              (std::vector<std::uint8_t>{3, 3, 3, 3, 5, 5, 69, 69, 69}));
}

TEST(NumberListTest, WeightGivesItsEntries) {
    struct Case {
        QString weight;
        std::size_t entries;
    };
    const Case cases[] = {
        {"3", 4},  {"1", 2},           {"0", 2},           {"", 2},
        {"-0", 2}, {" 5", 6},          {"+2", 3},          {"-1", 0},
        {"-7", 0}, {"-2147483648", 0}, {"100000", 100001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight.toStdString());
        NumberList list;
        entry(list, 1) = {false, QStringLiteral("abc")}; // unticked: never converted
        entry(list, 12) = {true, c.weight};
        entry(list, 13) = {true, QStringLiteral("1")};
        const auto rebuilt = kk::poolFromWeights(list);
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(rebuilt));
        const auto& pool = std::get<std::vector<std::uint8_t>>(rebuilt);
        std::vector<std::uint8_t> expected(c.entries, 12);
        expected.insert(expected.end(), 2, 13);
        EXPECT_EQ(pool, expected);
    }
}

TEST(NumberListTest, AWeightThatIsNoWholeNumberInRangeNamesNumberAndText) {
    for (const QString& bad :
         {QStringLiteral("abc"), QStringLiteral("1.5"), QStringLiteral("5 "), QStringLiteral("0x10"),
          QStringLiteral("100001"), QStringLiteral("99999999999"), QStringLiteral(" ")}) {
        SCOPED_TRACE(bad.toStdString());
        NumberList list;
        entry(list, 3) = {true, QStringLiteral("2")};
        entry(list, 12) = {true, bad};
        entry(list, 40) = {true, QStringLiteral("also bad")};
        const auto rebuilt = kk::poolFromWeights(list);
        ASSERT_TRUE(std::holds_alternative<WeightError>(rebuilt));
        EXPECT_EQ(std::get<WeightError>(rebuilt), (WeightError{12, bad}));
    }
    EXPECT_EQ(kk::weightErrorText({12, QStringLiteral("abc")}),
              QStringLiteral("Das Gewicht der Zahl 12 ist keine ganze Zahl von 0 bis 100000: »abc«"));
    const QString text = kk::weightErrorText({69, QString(5000, QLatin1Char('9'))});
    EXPECT_LT(text.size(), 200) << "a long text is cut short";
    EXPECT_TRUE(text.contains(QStringLiteral("Zahl 69 ")));
}

} // namespace
