/*
 * Checks that symbols come from the desktop's icon theme where it has them and are drawn by the
 * program otherwise, in the requested tint either way. The tests swap Qt's icon search paths and
 * theme name, which are shared by the whole process, and put the old values back afterwards. Icons
 * are rendered to images and judged by single pixels, so rendering must happen while the wanted
 * theme is set.
 */
#include "visuals/SymbolIcon.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// Counts from 0 to Plus, so Plus must stay the last symbol and the values must have no gaps; a
// symbol added after it would go untested.
QList<Symbol> allSymbols()
{
    QList<Symbol> symbols;
    for (int i = 0; i <= int(Symbol::Plus); ++i)
        symbols.append(Symbol(i));
    return symbols;
}

// Points Qt at an empty icon folder and a theme that does not exist, as on a bare machine.
class WithoutIconTheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values must be read before they are replaced, or TearDown would have nothing to
        // restore for later tests.
        m_oldPaths = QIcon::themeSearchPaths();
        m_oldTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({m_empty.path()});
        QIcon::setThemeName("meterly-no-such-theme");
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_oldPaths);
        QIcon::setThemeName(m_oldTheme);
    }

private:
    QTemporaryDir m_empty;
    QStringList m_oldPaths;
    QString m_oldTheme;
};

TEST_F(WithoutIconTheme, EverySymbolIsDrawnInTheTint)
{
    const QColor tint(174, 190, 255);
    for (const Symbol symbol : allSymbols()) {
        const std::string name = "symbol " + std::to_string(int(symbol));
        const QIcon icon = symbolIcon(symbol, tint);
        ASSERT_FALSE(icon.isNull()) << name;
        // This format doesn't premultiply colour by alpha, so the channels can be compared with
        // the tint directly.
        const QImage image = icon.pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Soft edges are left out: only nearly opaque pixels have a colour exact enough
                // for the tolerance of 3.
                if (pixel.alpha() < 250)
                    continue;
                ++inked;
                EXPECT_NEAR(pixel.red(), tint.red(), 3) << name;
                EXPECT_NEAR(pixel.green(), tint.green(), 3) << name;
                EXPECT_NEAR(pixel.blue(), tint.blue(), 3) << name;
            }
        }
        // Without this a blank image would pass, as no pixel would have been compared.
        EXPECT_GT(inked, 10) << name;
    }
}

TEST_F(WithoutIconTheme, DisabledIsFainter)
{
    const QIcon icon = symbolIcon(Symbol::Plus, Qt::white);
    const QImage normal = icon.pixmap(24).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    // The two bars of the plus cross at the centre, so this pixel is fully covered in the normal
    // state.
    EXPECT_EQ(normal.pixelColor(12, 12).alpha(), 255);
    EXPECT_LT(disabled.pixelColor(12, 12).alpha(), 128);
}

TEST(SymbolIcon, TheThemesSymbolicIconIsUsedWhereItHasOne)
{
    // A theme whose "go-next-symbolic" is a filled square: where our own chevron leaves the
    // corner empty, the theme's icon inks it.
    QTemporaryDir root;
    QDir(root.path()).mkpath("meterly-square/scalable");
    QFile index(root.filePath("meterly-square/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Square\nDirectories=scalable\n\n[scalable]\nSize=16\n"
                "MinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    QFile square(root.filePath("meterly-square/scalable/go-next-symbolic.svg"));
    ASSERT_TRUE(square.open(QIODevice::WriteOnly));
    square.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
                 "<rect width='16' height='16'/></svg>");
    square.close();
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    // The assertions that can end the test early come before this point, so they can't leave the
    // process with the temporary theme.
    QIcon::setThemeSearchPaths({root.path()});
    QIcon::setThemeName("meterly-square");

    EXPECT_EQ(themeIconName(Symbol::ChevronRight), "go-next-symbolic");
    EXPECT_EQ(themeIconName(Symbol::Gauge), "");
    const QColor tint(10, 200, 30);
    // Both icons are turned into images before the old theme returns. The theme folder has no icon
    // for the left chevron, so that one shows the drawn fallback.
    const QImage next = symbolIcon(Symbol::ChevronRight, tint).pixmap(24).toImage();
    const QImage previous = symbolIcon(Symbol::ChevronLeft, tint).pixmap(24).toImage();

    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
    // The square in the file has no fill of its own and would be black, so finding the tint here
    // shows that theme icons are recoloured.
    EXPECT_EQ(next.pixelColor(1, 1), tint);
    EXPECT_EQ(previous.pixelColor(1, 1).alpha(), 0);
}

} // namespace
