#include "base/BoxValue.h"
#include "base/SheetLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(BoxValue, ConvertsOnlyPlainIntegers) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"7", 7},
        {"007", 7},
        {"+7", 7},
        {"-3", -3},
        {" 12", 12},
        {"", {}},
        {" ", {}},
        {"x", {}},
        {"7x", {}},
        {"7 ", {}},
        {"+", {}},
        {"1.5", {}},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"-2147483648", -2147483647 - 1},
        {"99999999999999999999", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kk::strToInt(QString::fromLatin1(c.text)), c.value) << "text «" << c.text << "»";
    }
}

TEST(BoxValue, KeepsOnlyValuesInRangeAsPlainDecimal) {
    struct Case {
        const char* text;
        int upper;
        const char* kept;
    };
    const Case cases[] = {
        {"69", kk::kMainMax, "69"},  {"70", kk::kMainMax, ""},   {"1", kk::kMainMax, "1"},
        {"0", kk::kMainMax, ""},     {"-3", kk::kMainMax, ""},   {"x", kk::kMainMax, ""},
        {" ", kk::kMainMax, ""},     {"007", kk::kMainMax, "7"}, {"+7", kk::kMainMax, "7"},
        {"26", kk::kBonusMax, "26"}, {"27", kk::kBonusMax, ""},  {"7", kk::kMainMax, "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kk::checkedBoxText(QString::fromLatin1(c.text), c.upper), QString::fromLatin1(c.kept))
            << "text «" << c.text << "», upper " << c.upper;
    }
}

} // namespace
