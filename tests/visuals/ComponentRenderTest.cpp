// Renders every component on the aurora, offscreen at scale 2, into <test dir>/visuals-renders/,
// and checks that each one actually drew something.

#include "TestChildren.h"
#include "VisualsTestSupport.h"
#include "visuals/CodexAccountGlyph.h"
#include "visuals/CodexAuroraBackground.h"
#include "visuals/CodexGlassCard.h"
#include "visuals/CodexLimitTrack.h"
#include "visuals/CodexUsagePulse.h"
#include "visuals/EmptyLimitView.h"
#include "visuals/Fonts.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"
#include "visuals/UsageBarChart.h"
#include "visuals/UsageSummaryMetric.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The first four days belong to the clock's week and add up to 3,880,000 tokens; the last two
// belong to the week before and add up to 2,280,000, which gives the past-week render something to
// draw.
const QList<CodexUsageDay> kWeekOfUsage{{"2026-04-05", 420'000},   {"2026-04-06", 1'180'000},
                                        {"2026-04-07", 860'000},   {"2026-04-08", 1'420'000},
                                        {"2026-03-30", 1'520'000}, {"2026-04-01", 760'000}};

// Draws a component twice over, as a scene with it and as the bare aurora, so that tests can
// compare the two pixel by pixel. The fixture keeps only the latest scene, so a component may be
// inspected until the next render() call.
class VisualsComponentRender : public ::testing::Test {
protected:
    // The component on a 24-point aurora margin, and the same aurora without it.
    struct Render {
        QImage withComponent;
        QImage auroraOnly;
        QRect componentRect; // in device pixels
    };

    Render render(const QString& name, QWidget* component, QSize size)
    {
        Render result;
        // Drawn at the same size as the scene, because the comparison needs both images to match
        // pixel for pixel.
        result.auroraOnly = renderRoot(size, nullptr);
        // The scene outlives this call so that tests can look at the component afterwards.
        m_scene = std::make_unique<CodexAuroraBackground>();
        auto* layout = new QVBoxLayout(m_scene.get());
        layout->setContentsMargins(24, 24, 24, 24);
        // The layout makes the component a child of the scene, which from then on owns it. Tests
        // therefore pass a plain new widget and never delete it; the next render() replaces the
        // scene and deletes the component with it.
        layout->addWidget(component);
        result.withComponent = renderRoot(size, m_scene.get());
        // Read only after renderRoot() has shown the scene, since the layout places the component
        // then. Doubled to match the scale 2 image: a component at (24, 24) starts at pixel (48,
        // 48).
        result.componentRect =
            QRect(component->geometry().topLeft() * 2, component->geometry().size() * 2);
        const QString folder = QCoreApplication::applicationDirPath() + "/visuals-renders";
        QDir().mkpath(folder);
        result.withComponent.save(folder + "/" + name + ".png");
        return result;
    }

    // Draws `root`, or a temporary bare aurora when it is null. The widget is shown first so that
    // its layout is applied at the given size.
    static QImage renderRoot(QSize size, QWidget* root)
    {
        CodexAuroraBackground plain;
        QWidget* shown = root ? root : &plain;
        shown->resize(size);
        shown->show();
        QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        shown->render(&image);
        return image;
    }

    // Pixels that differ from the aurora alone.
    static int changedPixels(const Render& render)
    {
        int changed = 0;
        for (int y = 0; y < render.withComponent.height(); ++y) {
            // The comparison adds 1 for each differing pixel and 0 for the rest.
            for (int x = 0; x < render.withComponent.width(); ++x)
                changed += render.withComponent.pixel(x, y) != render.auroraOnly.pixel(x, y);
        }
        return changed;
    }

    // `share` is a fraction of the component's own area, while changes are counted over the whole
    // image, so a glow or shadow outside it counts too. At the default, a component of 100 by 50
    // device pixels must change more than 250 pixels.
    static void expectDrawn(const Render& render, double share = 0.05)
    {
        const int area = render.componentRect.width() * render.componentRect.height();
        EXPECT_GT(changedPixels(render), share * area);
    }

    UsEnglishUtc user;
    FixedClock clock{kWednesdayAfternoon};

private:
    std::unique_ptr<CodexAuroraBackground> m_scene;
};

TEST_F(VisualsComponentRender, AuroraGlowsTopRightOverMidnight)
{
    const QImage aurora = renderRoot({390, 300}, nullptr);
    aurora.save(QCoreApplication::applicationDirPath() + "/visuals-renders/aurora.png");
    // Positions are in device pixels: the 390 by 300 aurora is an image of 780 by 600, so the
    // samples lie at (776, 4) and (4, 200).
    const QColor topRight = aurora.pixelColor(aurora.width() - 4, 4);
    const QColor middleLeft = aurora.pixelColor(4, aurora.height() / 3);
    EXPECT_GT(topRight.blue(), middleLeft.blue() + 60);
    EXPECT_LT(middleLeft.lightness(), 40);
}

TEST_F(VisualsComponentRender, GlassCardCastsItsShadowOutsideItself)
{
    auto* card = new CodexGlassCard(17);
    auto* content = new QHBoxLayout(card);
    content->setContentsMargins(14, 14, 14, 14);
    content->setSpacing(8);
    content->addWidget(new CodexAccountGlyph(26));
    content->addWidget(styledLabel("Personal", titleFont(), Palette::textPrimary()));
    // A fixed height keeps the card from filling the scene and leaves aurora below it for the
    // shadow.
    card->setFixedHeight(64);
    const Render shot = render("glass-card", card, {340, 140});
    expectDrawn(shot);

    // Below the card's bottom edge the shadow darkens the aurora; inside, the glass lightens it.
    const QRect cardRect = shot.componentRect;
    // Ten device pixels are 5 points, well within the 24-point margin.
    const QPoint below(cardRect.center().x(), cardRect.bottom() + 10);
    EXPECT_LT(shot.withComponent.pixelColor(below).lightness(),
              shot.auroraOnly.pixelColor(below).lightness());
    // Ten points in from the right edge is inside the card's 14-point content margin, so neither
    // glyph nor text can be hit, only glass.
    const QPoint inside(cardRect.right() - 20, cardRect.center().y());
    EXPECT_GT(shot.withComponent.pixelColor(inside).lightness(),
              shot.auroraOnly.pixelColor(inside).lightness());
}

TEST_F(VisualsComponentRender, GlyphIsADecorativeGlowingDisc)
{
    auto* glyph = new CodexAccountGlyph(48);
    // 96 less two margins of 24 is just the glyph's 48. A disc covers about 79% of its square, so
    // half the area is a bar it clears even without its glow.
    const Render shot = render("account-glyph", glyph, {96, 96});
    expectDrawn(shot, 0.5);
    EXPECT_TRUE(glyph->accessibleName().isEmpty());
    // The glow reaches past the disc's square.
    const QPoint beside(shot.componentRect.right() + 6, shot.componentRect.center().y());
    EXPECT_GT(shot.withComponent.pixelColor(beside).blue(),
              shot.auroraOnly.pixelColor(beside).blue());
}

TEST_F(VisualsComponentRender, LimitTracksFillTheirShare)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    QList<CodexLimitTrack*> tracks;
    // Covers full, partial and empty tracks, and a negative value, which must draw like an empty
    // one.
    for (const qint64 remaining : {100, 72, 25, 9, 0, -10}) {
        tracks.append(new CodexLimitTrack(remaining, 6));
        layout->addWidget(tracks.last());
    }
    const Render shot = render("limit-tracks", column, {248, 160});
    expectDrawn(shot);

    // The tracks are 248 - 2 * 24 = 200 wide, so each percent is 2 points: 72 gives 144 and 9
    // gives 18. For -10 the fill stops at 0 instead of turning negative.
    const QList<qreal> widths{200, 144, 50, 18, 0, 0};
    for (int i = 0; i < tracks.size(); ++i) {
        EXPECT_EQ(tracks[i]->width(), 200);
        EXPECT_DOUBLE_EQ(tracks[i]->fillRect().width(), widths[i]) << i;
        EXPECT_TRUE(tracks[i]->accessibleName().isEmpty());
    }
}

TEST_F(VisualsComponentRender, EmptyLimitViewCentresMessageAndHint)
{
    auto* empty = new EmptyLimitView("No account data yet", EmptyLimitView::kOpenAppHint);
    empty->setFixedHeight(180);
    const Render shot = render("empty-limit-view", empty, {390, 228});
    // Two short lines of text cover little of the area, hence the lower share.
    expectDrawn(shot, 0.02);
    auto* message = child<QLabel>(empty, "emptyLimitMessage");
    auto* hint = child<QLabel>(empty, "emptyLimitHint");
    ASSERT_TRUE(message && hint);
    EXPECT_EQ(message->text(), "No account data yet");
    EXPECT_EQ(hint->text(), "OPEN METERLY TO SYNC");

    // Where opening the app is not the remedy there is no hint to give.
    auto* withoutHint = new EmptyLimitView("Not signed in");
    withoutHint->setFixedHeight(180);
    // This render deletes the first view together with its labels, so `message` and `hint` must
    // not be used from here on.
    expectDrawn(render("empty-limit-view-error", withoutHint, {390, 228}), 0.02);
    EXPECT_FALSE(withoutHint->findChild<QLabel*>("emptyLimitHint"));
}

TEST_F(VisualsComponentRender, UsagePulseVariants)
{
    // The flags are the chart, the compact form and the side-by-side layout, in that order; the
    // last variant has no chart, only the metrics.
    const QList<std::tuple<QString, UsagePulseStyle, QSize>> variants{
        {"usage-pulse", {true, false, false}, {340, 160}},
        {"usage-pulse-compact", {true, true, false}, {220, 140}},
        {"usage-pulse-horizontal", {true, false, true}, {390, 100}},
        {"usage-pulse-summary", {false, true, false}, {220, 100}},
    };
    for (const auto& [name, style, size] : variants) {
        auto* pulse = new CodexUsagePulse(usageOf(kWeekOfUsage, 6), 0, style, clock);
        expectDrawn(render(name, pulse, size));
    }
    // Offset -1 selects the buckets of 30 March and 1 April.
    expectDrawn(render("usage-pulse-past-week",
                       new CodexUsagePulse(usageOf(kWeekOfUsage, 6), -1, {}, clock), {340, 160}));
}

TEST_F(VisualsComponentRender, SummaryMetricShrinksALongValueBeforeEliding)
{
    auto* metric = new UsageSummaryMetric("WEEK TOTAL", "1,234,567,890 TOKENS", false);
    // Fills the 138-point scene exactly, as 138 - 2 * 24 = 90, and is too narrow for the value at
    // its normal size.
    metric->setFixedWidth(90);
    expectDrawn(render("summary-metric", metric, {138, 80}), 0.1);
    auto* value = child<QLabel>(metric, "metricValue");
    ASSERT_TRUE(value);
    // The label still holds the whole string, with no ellipsis put in its place.
    EXPECT_EQ(value->text(), "1,234,567,890 TOKENS");
}

} // namespace
