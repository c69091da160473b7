#include "visuals/SymbolIcon.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kSymbols{
    "terminal.fill",
    "waveform.path.ecg",
    "chevron.left",
    "chevron.right",
    "exclamationmark.triangle",
    "exclamationmark.triangle.fill",
    "gauge.with.dots.needle.50percent",
    "clock.arrow.circlepath",
    "person.crop.circle.badge.exclamationmark",
    "arrow.triangle.2.circlepath",
    "trash",
    "plus",
};

// Points Qt at an empty icon folder and a theme that does not exist, as on a bare machine.
class WithoutIconTheme : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    for (const QString& name : kSymbols) {
        const QIcon icon = symbolIcon(name, tint);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        const QImage image = icon.pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 250)
                    continue;
                ++inked;
                EXPECT_NEAR(pixel.red(), tint.red(), 3) << name.toStdString();
                EXPECT_NEAR(pixel.green(), tint.green(), 3) << name.toStdString();
                EXPECT_NEAR(pixel.blue(), tint.blue(), 3) << name.toStdString();
            }
        }
        EXPECT_GT(inked, 10) << name.toStdString();
    }
}

TEST_F(WithoutIconTheme, DisabledIsFainterAndUnknownNamesGiveNothing)
{
    const QIcon icon = symbolIcon("plus", Qt::white);
    const QImage normal = icon.pixmap(24).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    EXPECT_EQ(normal.pixelColor(12, 12).alpha(), 255);
    EXPECT_LT(disabled.pixelColor(12, 12).alpha(), 128);

    EXPECT_TRUE(symbolIcon("no.such.symbol", Qt::white).isNull());
}

} // namespace
