// The lucky-number button: what the user types becomes the seed of the program's generator.
#include "WindowFixture.h"
#include "base/MessageTable.h"

#include "generate/Random.h"

namespace kk::test {
namespace {

// Gives every test a window opened over a database of the January draws, so the lucky-number
// button works against real data.
class LuckyNumberTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        writeDatabase(databasePath(), januaryDraws());
        open();
    }
    // The status panel where the button reports the seed it set.
    QString panel2() const { return text(QStringLiteral("StatusBar1Panel2")); }
};

TEST_F(LuckyNumberTest, ANumberBecomesTheSeedAndIsReported) {
    // The queued text is what the input box returns when the click opens it.
    platform.queueInput(QStringLiteral("4711"));
    click(QStringLiteral("SpeedButton13"));
    ASSERT_EQ(platform.inputs.size(), 1u);
    // The question in the body, where it can be read; the short name in the title.
    EXPECT_EQ(platform.inputs[0].title, kk::text(kk::msg::LuckyNumberTitle));
    // The body joins message rows 20 and 21 with a line break.
    EXPECT_EQ(platform.inputs[0].prompt, window->message(20) + QStringLiteral("\n") + window->message(21));
    bool isNumber = false;
    const int suggestion = platform.inputs[0].value.toInt(&isNumber);
    // The box comes filled with a suggested number from 0 to 99998.
    EXPECT_TRUE(isNumber && suggestion >= 0 && suggestion <= 99998) << platform.inputs[0].value.toStdString();
    EXPECT_EQ(programRandom().seed(), 4711u);
    EXPECT_EQ(panel2(), QStringLiteral("Glückszahl 4711 gesetzt"));
}

TEST_F(LuckyNumberTest, CancellingKeepsTheSuggestion) {
    // No answer stands for a cancelled box.
    platform.queueInput(std::nullopt);
    click(QStringLiteral("SpeedButton13"));
    ASSERT_EQ(platform.inputs.size(), 1u);
    const QString suggestion = platform.inputs[0].value;
    EXPECT_EQ(programRandom().seed(), suggestion.toUInt());
    EXPECT_EQ(panel2(), QStringLiteral("Glückszahl %1 gesetzt").arg(suggestion));
}

TEST_F(LuckyNumberTest, TextThatIsNoNumberSeedsFromTheClockWithoutAMessage) {
    // A known text here shows that the button leaves the panel untouched.
    find<QLabel>(QStringLiteral("StatusBar1Panel2"))->setText(QStringLiteral("before"));
    platform.queueInput(QStringLiteral("abc"));
    click(QStringLiteral("SpeedButton13"));
    EXPECT_EQ(panel2(), QStringLiteral("before"));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.errors.isEmpty());
}

} // namespace
} // namespace kk::test
