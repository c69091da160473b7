// Outside text made fit to show: controls and direction overrides gone, and long text cut to a
// bound without splitting a character.

#include "shared/OutsideText.h"

#include <gtest/gtest.h>

namespace {

TEST(OutsideText, ControlsAndDirectionOverridesNeverReachTheScreen)
{
    const QString hostile = QStringLiteral("a\x1b]0;title\x07\u202Eb\nc\rd\u2066e");
    EXPECT_EQ(oneLineText(hostile), QStringLiteral("a ]0;title b c de"));
    EXPECT_EQ(displayText(hostile), QStringLiteral("a ]0;title b\nc de"));
}

TEST(OutsideText, LongTextIsCutAtACharacterBoundary)
{
    const struct {
        const char* name;
        QString text;
        qsizetype most;
        QString expected;
    } cases[] = {
        {"short enough", QStringLiteral("Work"), 4, QStringLiteral("Work")},
        {"plain", QStringLiteral("Workspace"), 5, QStringLiteral("Work\u2026")},
        // "e" and a combining acute accent are one character.
        {"combining mark", QStringLiteral("abe\u0301cd"), 4, QStringLiteral("ab\u2026")},
        {"surrogate pair", QStringLiteral("ab\U0001F600cd"), 4, QStringLiteral("ab\u2026")},
        {"family emoji", QStringLiteral("a\U0001F468\u200D\U0001F469\u200D\U0001F467z"), 6,
         QStringLiteral("a\u2026")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bounded = boundedText(c.text, c.most);
        EXPECT_EQ(bounded, c.expected);
        EXPECT_LE(bounded.size(), c.most);
    }
}

TEST(OutsideText, AHugeTextCostsOnlyItsBound)
{
    const QString huge(4 * 1024 * 1024, QLatin1Char('x'));
    EXPECT_EQ(boundedText(huge, kMostNameLength).size(), kMostNameLength);
}

} // namespace
