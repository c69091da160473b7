/*
 * Shows weekly usage as a week navigator above one glass card for each account that has usage
 * buckets. The constructor builds the cards and collects their pulses in m_pulses, in account
 * order. setWeekOffset() later changes the week in place: it updates the navigator and hands each
 * pulse its account's usage again, without recreating the cards. This relies on m_dashboard
 * listing the same accounts the cards were built from.
 */
#include "MenuUsagePulseSection.h"

#include "MenuUsageWeekNavigator.h"
#include "visuals/CodexAccountGlyph.h"
#include "visuals/CodexGlassCard.h"
#include "visuals/CodexUsagePulse.h"
#include "visuals/FittingLabel.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The accent capsule along a usage card's leading edge.
class AccentStripe final : public QWidget {
public:
    explicit AccentStripe(QWidget* parent)
        : QWidget(parent)
    {
        // Clicks pass through the stripe to what lies beneath. It sits in no layout, so it sets
        // its own size here and its card positions it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(2, 42);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsulePath(rect()), Palette::accentGradient());
    }
};

// The constructor dereferences account.usage, so the account must have usage; the section checks
// hasUsageBuckets() before making a card.
class UsageAccountCard final : public CodexGlassCard {
public:
    UsageAccountCard(const CodexAccountSnapshot& account, qint64 weekOffset, const Clock& clock,
                     QWidget* parent)
        : CodexGlassCard(15, parent)
        , m_pulse(new CodexUsagePulse(*account.usage, weekOffset, {}, clock, this))
        , m_stripe(new AccentStripe(this))
    {
        setObjectName(QStringLiteral("usageAccountCard"));
        auto* name = new FittingLabel(account.displayName(), 1.0, this);
        name->setObjectName(QStringLiteral("usageAccountName"));
        name->setFont(bodyFont());
        setTextColor(name, Palette::textPrimary());

        auto* heading = new QHBoxLayout;
        heading->setSpacing(7);
        heading->addWidget(new CodexAccountGlyph(21, this));
        heading->addWidget(name, 1);
        heading->addWidget(styledLabel(QStringLiteral("7 DAYS"), tracked(microFont(), 0.65),
                                       Palette::textSecondary(), this));

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(11, 11, 11, 11);
        column->setSpacing(8);
        column->addLayout(heading);
        column->addWidget(m_pulse);
        // The glyph and the labels were created after the stripe and would otherwise stack above
        // it.
        m_stripe->raise();
    }

    CodexUsagePulse* pulse() const { return m_pulse; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        CodexGlassCard::resizeEvent(event);
        // Centred vertically, 1 in from the left edge: in a card 100 high the 42-high stripe lands
        // at y 29.
        m_stripe->move(1, (height() - m_stripe->height()) / 2);
    }

private:
    CodexUsagePulse* m_pulse;
    AccentStripe* m_stripe;
};

} // namespace

MenuUsagePulseSection::MenuUsagePulseSection(const CodexDashboardSnapshot& dashboard,
                                             qint64 weekOffset,
                                             std::function<void(qint64)> moveWeek,
                                             const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_dashboard(dashboard)
    , m_navigator(
          new MenuUsageWeekNavigator(dashboard, weekOffset, std::move(moveWeek), clock, this))
{
    setObjectName(QStringLiteral("menuUsagePulseSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_navigator);
    for (const CodexAccountSnapshot& account : dashboard.accounts) {
        if (!account.hasUsageBuckets())
            continue;
        auto* card = new UsageAccountCard(account, weekOffset, clock, this);
        m_pulses.append(card->pulse());
        column->addWidget(card);
    }
}

void MenuUsagePulseSection::setWeekOffset(qint64 weekOffset)
{
    m_navigator->setWeek(m_dashboard, weekOffset);
    // The index counts pulses, not accounts, so the test below must match the constructor's: with
    // three accounts of which the second has no buckets, the third uses pulse 1.
    qsizetype index = 0;
    for (const CodexAccountSnapshot& account : m_dashboard.accounts) {
        if (account.hasUsageBuckets())
            m_pulses.at(index++)->setUsage(*account.usage, weekOffset);
    }
}
