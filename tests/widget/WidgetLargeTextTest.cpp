// The widget in each family with the desktop's text scaled (this binary runs at 1x, 1.25x and
// 1.5x): every text it lays out fits its widget and the window.

#include "TextFit.h"
#include "WidgetTestSupport.h"
#include "shared/UserCalendar.h"
#include "widget/MeterlyWidgetView.h"
#include "widget/PreviewDashboard.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class WidgetLargeText : public ::testing::Test {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
    }

    void expectAllTextsFit(WidgetFamily family, QSize size)
    {
        const auto calendar = currentCalendar();
        MeterlyWidgetView view(
            family, LimitEntry(kFixedNow, buildPreviewDashboard(kFixedNow, *calendar), 0),
            std::nullopt, m_clock);
        view.resize(size);
        view.setContentsMargins(16, 16, 16, 16);
        view.show();
        QCoreApplication::processEvents();
        const QStringList clipped = clippedTexts(&view);
        const std::string found = clipped.join('\n').toStdString();
        EXPECT_TRUE(clipped.isEmpty()) << "at scale " << view.devicePixelRatioF() << ":\n" << found;
    }

    FixedClock m_clock{kFixedNow};
};

TEST_F(WidgetLargeText, Small)
{
    expectAllTextsFit(WidgetFamily::Small, {170, 170});
}

TEST_F(WidgetLargeText, Medium)
{
    expectAllTextsFit(WidgetFamily::Medium, {364, 170});
}

TEST_F(WidgetLargeText, Large)
{
    expectAllTextsFit(WidgetFamily::Large, {364, 382});
}

} // namespace
