// The panel and the settings window with the desktop's text scaled (this binary runs at 1x, 1.25x
// and 1.5x): every text they lay out fits its widget and the window.

#include "SampleDashboard.h"
#include "TextFit.h"
#include "UiTestSupport.h"
#include "views/MenuPanelView.h"
#include "views/SettingsView.h"

namespace {

class LargeText : public UiTest {
protected:
    void expectAllTextsFit(QWidget& view)
    {
        view.show();
        settle();
        const QStringList clipped = clippedTexts(&view);
        EXPECT_TRUE(clipped.isEmpty()) << "at scale " << view.devicePixelRatioF() << ":\n"
                                       << clipped.join('\n').toStdString();
    }
};

TEST_F(LargeText, PanelWithAccountsCreditsAndUsage)
{
    seedDashboard(sampleDashboard(kNow));
    makeModel();
    MenuPanelView panel(*m_model, m_clock);
    expectAllTextsFit(panel);
}

TEST_F(LargeText, PanelWithoutData)
{
    makeModel();
    MenuPanelView panel(*m_model, m_clock);
    expectAllTextsFit(panel);
}

TEST_F(LargeText, SettingsWithAccountsAndAnError)
{
    seedDashboard(sampleDashboard(kNow));
    seedProfiles(sampleProfiles());
    seedCodexPath(QStringLiteral("/nonexistent/codex"));
    makeModel();
    SettingsView settings(*m_model, m_clock);
    m_model->findCodexAutomatically();
    ASSERT_TRUE(m_model->errorMessage());
    expectAllTextsFit(settings);
}

} // namespace
