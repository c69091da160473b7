/*
 * Checks how the font family is chosen, and that the ready-made fonts differ in size and weight
 * but not in family. The first test feeds made-up family lists to the choice, so its results don't
 * depend on the machine. The second derives its expected family from the fonts that Qt finds
 * installed, so it holds on machines with different fonts.
 */
#include "visuals/Fonts.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

TEST(VisualsFonts, FamilyRulePrefersBrandThenRoundedThenSystem)
{
    const QString system = "System UI";
    EXPECT_EQ(chooseFontFamily(true, {"Nunito", "DejaVu Sans"}, system), "OpenAI Sans");
    // Nunito wins although Quicksand stands before it, and the answer has the rule's spelling, not
    // the list's "nunito".
    EXPECT_EQ(chooseFontFamily(false, {"DejaVu Sans", "Quicksand", "nunito"}, system), "Nunito");
    EXPECT_EQ(chooseFontFamily(false, {"DejaVu Sans", "Acme Rounded Sans"}, system),
              "Acme Rounded Sans");
    EXPECT_EQ(chooseFontFamily(false, {"DejaVu Sans", "DejaVu Serif"}, system), system);
}

TEST(VisualsFonts, RolesKeepSizeAndWeightWhateverTheFamily)
{
    struct Role {
        const QFont& font;
        int pixelSize;
        int weight;
    };
    const QString expectedFamily =
        chooseFontFamily(brandFontAvailable(), QFontDatabase::families(),
                         QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    for (const Role& role :
         {Role{titleFont(), 16, QFont::DemiBold}, Role{bodyFont(), 13, QFont::Medium},
          Role{captionFont(), 11, QFont::Medium}, Role{microFont(), 9, QFont::DemiBold}}) {
        EXPECT_EQ(role.font.family(), expectedFamily);
        EXPECT_EQ(role.font.pixelSize(), role.pixelSize);
        EXPECT_EQ(role.font.weight(), role.weight);
    }
    const QFont display = codexFont(37, QFont::DemiBold);
    EXPECT_EQ(display.family(), expectedFamily);
    EXPECT_EQ(display.pixelSize(), 37);
}

} // namespace
