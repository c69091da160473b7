// The widget in each family with the desktop's text scaled (this binary runs at 1x, 1.25x and
// 1.5x): every text it lays out fits its widget and the window.

#include "MeterlyWidgetView.h"
#include "PreviewDashboard.h"
#include "TextFit.h"
#include "UserCalendar.h"
#include "WidgetTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct FamilyCase {
    const char* name;
    WidgetFamily family;
    QSize size;
};

class WidgetLargeText : public ::testing::TestWithParam<FamilyCase> {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
    }

    FixedClock m_clock{kFixedNow};
};

TEST_P(WidgetLargeText, PreviewDashboardFits)
{
    const FamilyCase& family = GetParam();
    const auto calendar = currentCalendar();
    MeterlyWidgetView view(family.family,
                           LimitEntry(kFixedNow, buildPreviewDashboard(kFixedNow, *calendar), 0),
                           std::nullopt, m_clock);
    view.resize(family.size);
    view.setContentsMargins(16, 16, 16, 16);
    view.show();
    QCoreApplication::processEvents();
    const QStringList clipped = clippedTexts(&view);
    EXPECT_TRUE(clipped.isEmpty()) << "at scale " << view.devicePixelRatioF() << ":\n"
                                   << clipped.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, WidgetLargeText,
                         ::testing::Values(FamilyCase{"small", WidgetFamily::Small, {170, 170}},
                                           FamilyCase{"medium", WidgetFamily::Medium, {364, 170}},
                                           FamilyCase{"large", WidgetFamily::Large, {364, 382}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
