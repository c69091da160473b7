// The tray side of the app: the status label rule, the tray icon of a running MeterlyApp, where
// the popup opens, and the window it falls back to without a tray.

#include "FakeScenario.h"
#include "UiTestSupport.h"
#include "app/MeterlyApp.h"
#include "app/PopupPlacement.h"
#include "model/AppSettings.h"
#include "views/MenuBarStatusIcon.h"
#include "views/MenuPanelView.h"
#include "views/SettingsView.h"
#include "views/TrayIconArt.h"
#include "visuals/LimitTone.h"
#include "visuals/Palette.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Checks how the lowest remaining share travels from a stored dashboard to the tray: first as
// label and tool tip, then as pixels of the gauge, then in a running MeterlyApp. The plain tests
// call the label rule, the popup placement and the icon drawing directly. The UiMeterlyApp tests
// seed the stored dashboard and the Codex path before they construct the app, because it reads
// them as it starts, and some run a fake tray watcher as a separate process. Without a shown tray
// icon, the panel is expected to open as a window instead.
CodexAccountSnapshot accountUsing(const QString& id, const QList<qint64>& usedPercents)
{
    QList<CodexLimitWindow> windows;
    // The title uses the list size before the append, so {20, 90} gives w0 and w1, the names the
    // expected tool tips refer to.
    for (const qint64 used : usedPercents)
        windows.append(limitWindow(QString("w%1").arg(windows.size()), used));
    return accountWithWindows(id, windows);
}

TEST(UiStatusIcon, TheLabelCarriesTheLowestRemainingShareOverAllWindows)
{
    // Has an error and limits at once: its 100 − 93 = 7% must still count.
    CodexAccountSnapshot failedWithLimits = accountUsing("b", {93});
    failedWithLimits.errorMessage = "The Codex app server timed out.";
    const CodexAccountSnapshot withoutLimits{"c",          "C",          std::nullopt,
                                             std::nullopt, std::nullopt, "Codex is not signed in."};
    // Its windows have 80% and 40% left, so a result of 0 can come from the block alone.
    CodexAccountSnapshot blocked = accountUsing("d", {20, 60});
    blocked.limits->blocked = CodexAccountBlock{CodexBlockReason::WorkspaceCreditsUsedUp, {}};
    CodexAccountSnapshot blockedWithoutWindows = accountUsing("e", {});
    // A default-constructed block; its reason reads "Usage not allowed now".
    blockedWithoutWindows.limits->blocked = CodexAccountBlock{};

    struct Case {
        const char* name;
        std::optional<CodexDashboardSnapshot> dashboard;
        QString label;
        // What the tool tip adds: the account and window.
        QString lowest;
    };
    // Shares are held between 0 and 100: 130 used gives 0 left and −5 used gives 100. At the
    // integer limits, a plain 100 − used would overflow for the smallest qint64, so the range has
    // to be enforced before subtracting; w1, with the largest value, is then the lowest at 0.
    // Dashboards without any window or block fall back to the bare app name.
    const QList<Case> cases{
        {"no dashboard", std::nullopt, "Meterly", {}},
        {"no accounts", CodexDashboardSnapshot{kNow, {}}, "Meterly", {}},
        {"no limits, no windows",
         CodexDashboardSnapshot{kNow, {withoutLimits, accountUsing("a", {})}},
         "Meterly",
         {}},
        {"used 130", CodexDashboardSnapshot{kNow, {accountUsing("a", {130})}},
         "Meterly, lowest account has 0 percent remaining", "(a · w0)"},
        {"used -5", CodexDashboardSnapshot{kNow, {accountUsing("a", {-5})}},
         "Meterly, lowest account has 100 percent remaining", "(a · w0)"},
        {"a hand-edited store at the integer limits",
         CodexDashboardSnapshot{kNow,
                                {accountUsing("a", {std::numeric_limits<qint64>::min(),
                                                    std::numeric_limits<qint64>::max()})}},
         "Meterly, lowest account has 0 percent remaining", "(a · w1)"},
        {"lowest over accounts",
         CodexDashboardSnapshot{kNow, {accountUsing("a", {20, 90}), accountUsing("b", {50})}},
         "Meterly, lowest account has 10 percent remaining", "(a · w1)"},
        {"a failed account keeps counting",
         CodexDashboardSnapshot{kNow, {withoutLimits, accountUsing("a", {20}), failedWithLimits}},
         "Meterly, lowest account has 7 percent remaining", "(b · w0)"},
        {"a blocked account has nothing left whatever its windows say",
         CodexDashboardSnapshot{kNow, {accountUsing("a", {20}), blocked}},
         "Meterly, lowest account has 0 percent remaining", "(d · Workspace credits used up)"},
        {"a blocked account without windows",
         CodexDashboardSnapshot{kNow, {blockedWithoutWindows, accountUsing("a", {20})}},
         "Meterly, lowest account has 0 percent remaining", "(e · Usage not allowed now)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuBarStatusIcon status = MenuBarStatusIcon::forDashboard(c.dashboard);
        EXPECT_EQ(status.accessibleLabel(), c.label);
        // With nothing to name, the tool tip equals the label, without a trailing space or empty
        // brackets.
        EXPECT_EQ(status.toolTip(), c.lowest.isEmpty() ? c.label : c.label + " " + c.lowest);
    }
}

TEST(UiStatusIcon, ThePopupOpensBesideTheIconInsideTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize panel(390, 700);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint topLeft;
    };
    // The panel is centred on the anchor and put 4 pixels below it, or above it if it doesn't fit
    // below. For the icon at x 900, QRect's centre is (900 + 923) / 2 = 911, so the left edge is
    // 911 − 195 = 716 and the top 4 + 24 + 4 = 32. Near a side edge, x is held inside the screen:
    // at most 1920 − 390 = 1530, at least 0. For the cursor at y 500, the panel would end at 1205
    // below and start at −204 above, so it sits on the bottom edge at 1080 − 700 = 380.
    const QList<Case> cases{
        {"top panel, right corner", {1880, 4, 24, 24}, {1920 - 390, 32}},
        {"top panel, middle", {900, 4, 24, 24}, {911 - 195, 32}},
        {"bottom panel", {600, 1050, 24, 24}, {611 - 195, 1050 - 4 - 700}},
        {"cursor at the left edge", {3, 300, 1, 1}, {0, 305}},
        {"cursor where the panel fits neither way", {700, 500, 1, 1}, {700 - 195, 1080 - 700}},
        {"cursor low on the screen", {1000, 1000, 1, 1}, {1000 - 195, 1000 - 4 - 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(popupPosition(panel, c.anchor, screen), c.topLeft);
    }
    // A panel taller than the screen would start at 1080 − 1200 = −120; the top wins, so that its
    // upper part stays reachable.
    EXPECT_EQ(popupPosition({390, 1200}, {900, 4, 24, 24}, screen), QPoint(716, 0));
}

// Allows each channel to be up to 39 off, because antialiased edges blend the tone with what lies
// under it. Mostly transparent pixels don't count as a match.
bool near(const QColor& seen, const QColor& wanted)
{
    return seen.alpha() > 200 && std::abs(seen.red() - wanted.red()) < 40 &&
           std::abs(seen.green() - wanted.green()) < 40 &&
           std::abs(seen.blue() - wanted.blue()) < 40;
}

// WCAG contrast of two opaque colours.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each channel is made linear first, then weighted, with green counting
    // most.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    // Sorting the two makes the argument order irrelevant. The result runs from 1 for equal
    // colours to 1.05 / 0.05 = 21 for black and white.
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The pixmap as it shows on a panel of `panel` colour.
QImage onPanel(const QPixmap& pixmap, const QColor& panel)
{
    // Without an alpha channel, transparent parts of the pixmap take the panel's colour, as the
    // eye would see them.
    QImage image(pixmap.size(), QImage::Format_RGB32);
    image.fill(panel);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, pixmap);
    return image;
}

// The best contrast with `against` among the pixels at `points`.
double bestContrast(const QImage& image, const QList<QPoint>& points, const QColor& against)
{
    // 1 is the lowest contrast there can be, so an empty list of points gives 1.
    double best = 1;
    for (const QPoint& point : points)
        best = std::max(best, contrast(image.pixelColor(point), against));
    return best;
}

TEST(UiStatusIcon, TheGaugeHoldsOnLightAndDarkPanelsAtEverySize)
{
    struct Case {
        qint64 remaining;
        QColor tone;
        // The ring runs clockwise from twelve o'clock; 75 % and more pass nine o'clock.
        bool passesNine;
    };
    // The values sit on both sides of the tone changes: 10 is still amber and 9 is coral, while 25
    // is amber and also exactly a quarter turn. Of these, 100 and 80 reach past three quarters.
    const QList<Case> cases{
        {100, Palette::periwinkle(), true}, {80, Palette::periwinkle(), true},
        {25, Palette::amber(), false},      {10, Palette::amber(), false},
        {9, Palette::coral(), false},       {3, Palette::coral(), false},
        {0, Palette::coral(), false},
    };
    const QList<QColor> panels{QColor(0xF6, 0xF6, 0xF6), QColor(0xE0, 0xE0, 0xE0),
                               QColor(0x20, 0x22, 0x28), Qt::black};
    for (const int size : TrayIconArt::kGaugeSizes) {
        for (const Case& c : cases) {
            // Stops early if the tone rule and this table disagree; the pixel checks below would
            // otherwise fail with a misleading message.
            ASSERT_EQ(limitTone(c.remaining).tone, c.tone);
            const QPixmap pixmap = TrayIconArt::gaugePixmap(size, c.remaining);
            ASSERT_EQ(pixmap.size(), QSize(size, size));
            for (const QColor& panel : panels) {
                SCOPED_TRACE(QString("%1 px, %2 %, on %3")
                                 .arg(size)
                                 .arg(c.remaining)
                                 .arg(panel.name())
                                 .toStdString());
                const QImage image = onPanel(pixmap, panel);
                // The ring's geometry, worked out again from the size: at 16 px the stroke is 2
                // and its middle lies at pixel 2, at 32 px the stroke is 4 and its middle lies at
                // pixel 3. A change to the drawing's proportions has to be repeated here.
                const int stroke = std::max(2, size / 8);
                const int middleOfStroke = 1 + stroke / 2;
                const int middle = size / 2;

                // The gauge's edge stands out from the panel, whatever its colour.
                const QList<QPoint> edge{{0, middle}, {1, middle}, {2, middle},
                                         {middle, 0}, {middle, 1}, {middle, 2}};
                // The outermost three pixels on the left and at the top are tried and the best one
                // counts, since the edge may be blended at the very first pixel.
                EXPECT_GE(bestContrast(image, edge, panel), 3.0);
                // The ring at twelve o'clock is in the tone, set off from the disc it is on.
                const QColor twelve = image.pixelColor(middle, middleOfStroke);
                // At 0 the ring has no length, so there is no tone to find at twelve o'clock.
                if (c.remaining > 0) {
                    EXPECT_TRUE(near(twelve, c.tone));
                    EXPECT_GE(contrast(twelve, Palette::midnight()), 3.0);
                }
                // Compared as a yes or no, so it also fails if the ring runs too far: 80% turns
                // 288 degrees and passes nine o'clock at 270, while 25% ends at 90.
                EXPECT_EQ(near(image.pixelColor(middleOfStroke, middle), c.tone), c.passesNine);

                // Inside: the number in the tone, or at 16 px a coral dot when critical, else the
                // share as a segment in the tone (from a quarter on past half past one).
                const int inset = 1 + stroke + 1;
                // Counts toned pixels inside the ring. The inset leaves out the edge, the stroke
                // and one more pixel, so ring pixels can't pass for a number: at 16 px it is 4,
                // leaving an 8 by 8 square.
                qsizetype toned = 0;
                for (int y = inset; y < size - inset; ++y) {
                    for (int x = inset; x < size - inset; ++x)
                        toned += near(image.pixelColor(x, y), c.tone);
                }
                const double innerRadius = (size - 2 * inset) / 2.0;
                // Half past one lies up and to the right at 45 degrees, the middle of the first
                // quarter. At 16 px the inner radius is 4, which gives the point (9, 6) from a
                // middle of 8.
                const QPoint halfPastOne(int(middle + innerRadius * 0.35),
                                         int(middle - innerRadius * 0.35));
                // Too small for a number and critical: a dot in the centre is expected, at 0% as
                // well.
                if (size < TrayIconArt::kNumberSize && c.tone == Palette::coral()) {
                    EXPECT_TRUE(near(image.pixelColor(middle, middle), Palette::coral()));
                } else {
                    EXPECT_GT(toned, 0);
                }
                // From 25% on, the segment covers the whole first quarter and so this point. A 10%
                // segment ends before it and is covered by the count above alone.
                if (size < TrayIconArt::kNumberSize && c.remaining >= 25) {
                    EXPECT_TRUE(near(image.pixelColor(halfPastOne), c.tone));
                }
            }
        }
    }
}

TEST(UiStatusIcon, TheGaugeStripIsRenderedForALook)
{
    // Every size and tone on a dark and a light panel, saved to ui-renders/tray-gauge.png.
    const QList<qint64> shares{100, 80, 25, 3, 0};
    // Two halves of 480 pixels, one dark and one light, with a row of 60 for each share; the
    // 48-pixel glyph fits a row with its offset of 4.
    QImage strip(2 * 8 * 60, shares.size() * 60, QImage::Format_ARGB32_Premultiplied);
    strip.fill(QColor(0x20, 0x22, 0x28));
    QPainter painter(&strip);
    painter.fillRect(strip.width() / 2, 0, strip.width() / 2, strip.height(), Qt::white);
    for (qsizetype row = 0; row < shares.size(); ++row) {
        for (int half = 0; half < 2; ++half) {
            int x = half * strip.width() / 2 + 4;
            for (const int size : TrayIconArt::kGaugeSizes) {
                painter.drawPixmap(x, int(row) * 60 + 4,
                                   TrayIconArt::gaugePixmap(size, shares[row]));
                x += size + 8;
            }
            // The plain glyph closes each row, to compare its weight with the gauges.
            painter.drawPixmap(x, int(row) * 60 + 4,
                               TrayIconArt::glyph().pixmap(QSize(48, 48), 1.0));
        }
    }
    // Painting has to end before the image is saved.
    painter.end();
    const QString folder = QCoreApplication::applicationDirPath() + "/ui-renders";
    QDir().mkpath(folder);
    // Checks that the picture could be written, not how it looks. A folder that couldn't be
    // created shows up here too.
    EXPECT_TRUE(strip.save(folder + "/tray-gauge.png"));
}

TEST(UiStatusIcon, TheGaugeIsDrawnAgainOnlyWhenTheLowestShareChanges)
{
    TrayItem item;
    // Glyph and gauge are told apart by how many sizes the icon offers, here and in the tests
    // below. That works as long as kGlyphSizes and kGaugeSizes differ in length.
    EXPECT_EQ(item.icon().availableSizes().size(), TrayIconArt::kGlyphSizes.size());
    item.showRemaining(40);
    const qint64 drawn = item.icon().cacheKey();
    EXPECT_EQ(item.icon().availableSizes().size(), TrayIconArt::kGaugeSizes.size());
    item.showRemaining(40);
    // The cache key identifies the icon's contents, so an equal key means that the same icon was
    // kept, not that an identical one was drawn again.
    EXPECT_EQ(item.icon().cacheKey(), drawn);
    item.showRemaining(39);
    EXPECT_NE(item.icon().cacheKey(), drawn);
    item.showRemaining(std::nullopt);
    EXPECT_EQ(item.icon().availableSizes().size(), TrayIconArt::kGlyphSizes.size());
}

class UiMeterlyApp : public UiTest {
protected:
    // A bar's watcher on the test's own session bus, without a host until told.
    void startTrayWatcher()
    {
        // Error output goes to the test's own, while standard output stays readable for the
        // "ready" line.
        m_watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_watcher.start(METERLY_FAKE_TRAY_WATCHER, {});
        // Waits for the watcher to report in, so that an app constructed afterwards finds it
        // there.
        ASSERT_TRUE(waitUntil([&] { return m_watcher.canReadLine(); }));
        ASSERT_EQ(m_watcher.readLine(), "ready\n");
    }

    void TearDown() override
    {
        // Tests that never start the watcher have nothing to stop.
        if (m_watcher.state() == QProcess::NotRunning)
            return;
        // Closing its input is the request to quit, so it has to come before the wait, which gives
        // up after 5 seconds.
        m_watcher.closeWriteChannel();
        m_watcher.waitForFinished(5000);
    }

    // Takes commands as lines on its input: "host" makes a tray host appear and "drop-host" takes
    // it away.
    QProcess m_watcher;
};

TEST_F(UiMeterlyApp, TheSettingsSwitchPutsTheGaugeInTheTrayIcon)
{
    seedDashboard({kNow, {accountUsing(CodexAccountProfile::kDefaultId, {20, 45})}});
    // Points at a program that isn't there, so a refresh can't replace the seeded shares while the
    // test looks at the icon.
    seedCodexPath(m_home.home() + "/no-such-codex");
    MeterlyApp app;
    // Off by default: the plain symbol.
    EXPECT_EQ(app.trayItem().icon().availableSizes().size(), TrayIconArt::kGlyphSizes.size());

    app.openSettings();
    auto* gaugeSwitch = app.settingsWindow()->findChild<QCheckBox*>("trayGaugeSwitch");
    ASSERT_TRUE(gaugeSwitch);
    EXPECT_EQ(gaugeSwitch->text(), "Show remaining in the tray icon");
    EXPECT_FALSE(gaugeSwitch->isChecked());
    gaugeSwitch->click();
    EXPECT_TRUE(app.model().showsRemainingInTrayIcon());
    // Loaded from the settings again, to show that the click was stored and not just kept in the
    // model.
    EXPECT_TRUE(AppSettings::loadShowsRemainingInTrayIcon());
    const QList<QSize> sizes = app.trayItem().icon().availableSizes();
    ASSERT_EQ(sizes.size(), TrayIconArt::kGaugeSizes.size());
    // A pixel ratio of 1.0 asks for exactly 32 pixels whatever the screen's scale, so the image
    // can be compared with a gauge drawn at that size. The share is 55, from the seeded window
    // with 45 used.
    const QImage drawn = app.trayItem().icon().pixmap(QSize(32, 32), 1.0).toImage();
    EXPECT_EQ(drawn, TrayIconArt::gaugePixmap(32, 55).toImage());

    gaugeSwitch->click();
    EXPECT_EQ(app.trayItem().icon().availableSizes().size(), TrayIconArt::kGlyphSizes.size());
}

TEST_F(UiMeterlyApp, TheTrayIconsToolTipFollowsTheDashboard)
{
    seedDashboard({kNow, {accountUsing(CodexAccountProfile::kDefaultId, {20, 45})}});
    const QString scenario = m_home.home() + "/scenario.json";
    writeScenario(scenario, {{"replies", signedInReplies("a@example.com", 93)}});
    // Has to be set before the app starts the fake Codex and to stay set until the refresh is
    // over, hence an object that lives as long as the test.
    ScopedEnvironment useScenario("METERLY_FAKE_SCENARIO", scenario.toLocal8Bit());
    seedCodexPath(fakeCodexPath());

    MeterlyApp app;
    // Monitoring started with the app: its first refresh is running.
    EXPECT_TRUE(app.model().isRefreshing());
    // Read before the refresh ends, so it shows the stored dashboard: 100 − 45 = 55, under the
    // stored account name. Afterwards the reply's 93 used gives 7.
    EXPECT_EQ(app.trayItem().toolTip(),
              "Meterly, lowest account has 55 percent remaining (default · w1)");

    ASSERT_TRUE(waitUntil([&] { return !app.model().isRefreshing(); }));
    EXPECT_EQ(app.trayItem().toolTip(),
              "Meterly, lowest account has 7 percent remaining (Default · 5-hour)");
}

TEST_F(UiMeterlyApp, WithoutATrayThePanelOpensAsAWindowAndTheAppKeepsRunning)
{
    seedCodexPath(m_home.home() + "/no-such-codex");
    // The delay is how long the app waits for a tray before it opens the window. The panel must
    // not be visible straight away, because a tray may still turn up.
    MeterlyApp app(std::chrono::milliseconds(1500));
    ASSERT_FALSE(app.trayItem().trayIcon());
    EXPECT_FALSE(app.panel().isVisible());

    ASSERT_TRUE(waitUntil([&] { return app.panel().isVisible(); }));
    EXPECT_EQ(app.panelWindow().mode(), PanelWindow::Mode::Window);
    EXPECT_FALSE(app.panel().windowFlags().testFlag(Qt::FramelessWindowHint));

    // The panel's "Accounts" opens the one settings window.
    app.panel().accountsRequested();
    app.panel().accountsRequested();
    ASSERT_TRUE(app.settingsWindow());
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    EXPECT_EQ(app.settingsWindow(), app.settingsWindow());
}

TEST_F(UiMeterlyApp, AWatcherThatNeverGetsAHostBringsTheWindow)
{
    // The watcher runs but is never sent "host". A watcher alone can't show an icon, so the app
    // must treat this like having no tray.
    startTrayWatcher();
    seedCodexPath(m_home.home() + "/no-such-codex");
    MeterlyApp app(scaledTime(std::chrono::milliseconds(300)));
    ASSERT_TRUE(waitUntil([&] { return app.panel().isVisible(); }));
    EXPECT_EQ(app.panelWindow().mode(), PanelWindow::Mode::Window);
    EXPECT_FALSE(app.trayItem().trayIcon());
    EXPECT_FALSE(app.trayItem().isShown());
}

TEST_F(UiMeterlyApp, AHostThatGoesAwayBringsTheWindowAndOneThatComesBackTheIcon)
{
    startTrayWatcher();
    // Sent before the app starts, so the icon comes up first and the fallback window doesn't.
    m_watcher.write("host\n");
    seedCodexPath(m_home.home() + "/no-such-codex");
    MeterlyApp app(scaledTime(std::chrono::milliseconds(300)));
    ASSERT_TRUE(waitUntil([&] { return app.trayItem().isShown(); }));
    ASSERT_TRUE(app.trayItem().trayIcon());
    EXPECT_TRUE(app.trayItem().trayIcon()->isVisible());

    m_watcher.write("drop-host\n");
    ASSERT_TRUE(waitUntil([&] { return app.panel().isVisible(); }));
    EXPECT_EQ(app.panelWindow().mode(), PanelWindow::Mode::Window);
    // The icon object outlives the host and is merely hidden, so it can be shown again when a host
    // returns.
    EXPECT_FALSE(app.trayItem().trayIcon()->isVisible());

    // The window stays open beside the icon that comes back.
    m_watcher.write("host\n");
    ASSERT_TRUE(waitUntil([&] { return app.trayItem().isShown(); }));
    EXPECT_TRUE(app.trayItem().trayIcon()->isVisible());
    EXPECT_TRUE(app.panel().isVisible());
}

TEST_F(UiMeterlyApp, EscapeMinimisesTheWindowAndHidesItOnlyWhileATrayShowsTheIcon)
{
    // A bare widget without the app around it: what Escape does here has to come from PanelWindow,
    // not from the panel's own code.
    QWidget panel;
    PanelWindow window(&panel);
    window.showAsWindow();
    QTest::keyClick(&panel, Qt::Key_Escape);
    // Qt counts a minimised window as visible, so both checks are needed to tell minimised from
    // hidden.
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isMinimized());
    // Asked for again, it comes back.
    window.showAsWindow();
    EXPECT_FALSE(panel.isMinimized());

    // With an icon to click, a hidden panel can be fetched back, so Escape may hide it. Without
    // one it stays in reach as a minimised window.
    window.setTrayShown(true);
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(UiMeterlyApp, TheTrayClickTogglesAFramelessPopup)
{
    seedCodexPath(m_home.home() + "/no-such-codex");
    MeterlyApp app;
    // Called directly in place of a real click, so the test needs no tray.
    app.togglePanel();
    EXPECT_TRUE(app.panel().isVisible());
    EXPECT_EQ(app.panelWindow().mode(), PanelWindow::Mode::Popup);
    EXPECT_TRUE(app.panel().windowFlags().testFlag(Qt::FramelessWindowHint));

    app.togglePanel();
    EXPECT_FALSE(app.panel().isVisible());

    // Another start of Meterly asks for the panel: it comes as a window.
    app.showPanel();
    EXPECT_TRUE(app.panel().isVisible());
    // The panel was last a popup, so this also shows that the mode is switched with each way of
    // opening and not kept from the time before.
    EXPECT_EQ(app.panelWindow().mode(), PanelWindow::Mode::Window);
}

} // namespace
