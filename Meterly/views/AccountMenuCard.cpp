/*
 * Lays out one account's card in a single pass through the constructor, from a snapshot and a
 * clock. headerRow and statusRow return layouts that have no parent yet, with widgets that are
 * already the card's children; the column then takes the layouts over, so the order of the add
 * calls is the order on screen. An account without windows ends the pass early. Of the account the
 * card itself keeps just the id, so a changed account is shown by building a new card.
 */
#include "AccountMenuCard.h"
#include "AccessibleRole.h"

#include "MenuLimitMetric.h"
#include "ResetCreditAction.h"
#include "ResetCreditList.h"
#include "SymbolLabel.h"
#include "SymbolView.h"
#include "shared/BlockText.h"
#include "shared/LocalizedText.h"
#include "shared/OutsideText.h"
#include "visuals/CodexAccountGlyph.h"
#include "visuals/FittingLabel.h"
#include "visuals/Fonts.h"
#include "visuals/LineLimitedLabel.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/PlainToolTip.h"
#include "visuals/RelativeTimeLabel.h"
#include "visuals/ShadowLayer.h"
#include "visuals/TextStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Turns a window's index into its grid cell. Another value also needs a stretch for each new
// column, since the constructor sets them for columns 0 and 1.
constexpr int kWindowsPerRow = 2;

// The plan on an indigo capsule. A long plan name elides: the account's name beside it matters
// more.
class PlanBadge final : public QLabel {
public:
    // Counts the left and right margins of 8, so a capped badge has 120 - 16 = 104 pixels for its
    // text.
    static constexpr int kMostWidth = 120;

    PlanBadge(const QString& plan, QWidget* parent)
        : QLabel(oneLineText(plan.toUpper()), parent)
    {
        setObjectName(QStringLiteral("planBadge"));
        setTextFormat(Qt::PlainText);
        setFont(tracked(microFont(), 0.8));
        setTextColor(this, Palette::periwinkle());
        setContentsMargins(8, 4, 8, 4);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Read as written, not spelled out as the capitals might be.
        setAccessibleName(QStringLiteral("Plan: ") + oneLineText(plan));
    }

    // The whole name stays in text(); the cap acts on the width alone and paintEvent elides to
    // fit. A natural width of 150 becomes 120, one of 90 stays 90.
    QSize sizeHint() const override
    {
        const QSize natural = QLabel::sizeHint();
        return {std::min(natural.width(), kMostWidth), natural.height()};
    }
    // For a Fixed widget a layout takes the larger of the two hints. QLabel's own minimum is as
    // wide as the whole text and would undo the cap.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Does not call QLabel::paintEvent, which would draw the text a second time without eliding
    // it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsulePath(rect()), withOpacity(Palette::indigo(), 0.17));
        const QRect area = contentsRect();
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// Why the last refresh failed, in words: reachable by Tab and read as its text, so nobody has to
// hover over the warning mark to learn that the card shows older data.
class RefreshFailedNote final : public LineLimitedLabel {
public:
    // Enough lines for any real error; the warning mark's tool tip has the whole text.
    static constexpr int kMostLines = 4;

    RefreshFailedNote(const QString& error, QWidget* parent)
        : LineLimitedLabel(QStringLiteral("Refresh failed: ") + error, kMostLines, parent)
    {
        setObjectName(QStringLiteral("refreshFailed"));
        setFont(captionFont());
        setTextColor(this, Palette::amber());
        // A new size policy would drop the height-for-width the wrap sets, so it keeps it.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setFocusPolicy(Qt::TabFocus);
        setContentsMargins(4, 2, 4, 2);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        LineLimitedLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inward on each side puts the one-pixel line wholly inside the widget: at
        // width 200 it runs from 0.5 to 199.5 and covers 0 to 200. On the bare edge its outer half
        // would be clipped.
        strokePath(painter, continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6),
                   withOpacity(Palette::periwinkle(), 0.6), 1);
    }
};

// A glowing periwinkle dot.
class StatusDot final : public QWidget {
public:
    explicit StatusDot(QWidget* parent)
        : QWidget(parent)
    {
        // The diameter 6 stands here, in the glow's shape and in paintEvent; the three must agree
        // or the glow sits off the dot.
        setFixedSize(6, 6);
        auto* glow = new ShadowLayer(this, {withOpacity(Palette::periwinkle(), 0.75), 4, {}});
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, 6, 6));
        glow->setShape(circle);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::periwinkle());
        painter.drawEllipse(QRectF(0, 0, 6, 6));
    }
};

QString creditCountText(qint64 count)
{
    return countedText(count, QStringLiteral("RESET CREDIT"), QStringLiteral("RESET CREDITS"));
}

QHBoxLayout* headerRow(const CodexAccountSnapshot& account, QWidget* card)
{
    const QString title = account.displayName();
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto* titleLabel = new FittingLabel(title, 1.0, card);
    titleLabel->setObjectName(QStringLiteral("accountTitle"));
    titleLabel->setFont(titleFont());
    setTextColor(titleLabel, Palette::textPrimary());
    titles->addWidget(titleLabel);
    if (account.email && *account.email != title) {
        auto* email = new FittingLabel(*account.email, 1.0, card);
        email->setObjectName(QStringLiteral("accountEmail"));
        email->setFont(microFont());
        setTextColor(email, Palette::textSecondary());
        titles->addWidget(email);
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new CodexAccountGlyph(26, card));
    // The titles take the spare width, which pushes the badge and the warning mark to the right
    // edge.
    row->addLayout(titles, 1);
    if (account.limits) {
        if (const auto plan = account.limits->planLabel())
            row->addWidget(new PlanBadge(*plan, card), 0, Qt::AlignVCenter);
    }
    if (account.errorMessage) {
        auto* warning = new SymbolView(Symbol::WarningFilled, Palette::amber(), 14, card);
        warning->setObjectName(QStringLiteral("accountWarning"));
        setPlainToolTip(warning, *account.errorMessage);
        warning->setAccessibleName(*account.errorMessage);
        setAccessibleRole(warning, QAccessible::StaticText);
        row->addWidget(warning);
    }
    return row;
}

// `stale` picks the prefix and the colour once, when the card is built, while the age after the
// prefix goes on updating.
QHBoxLayout* statusRow(const CodexLimitSnapshot& limits, const Clock& clock, bool stale,
                       QWidget* card)
{
    QLabel* credits = styledLabel(creditCountText(limits.resetCreditTotal()),
                                  tracked(microFont(), 0.5), Palette::textSecondary(), card);
    credits->setObjectName(QStringLiteral("resetCreditCount"));

    auto* synced = new RelativeTimeLabel(
        stale ? QStringLiteral("STALE \u00B7 SYNCED ") : QStringLiteral("SYNCED "),
        limits.fetchedAt, clock, RelativeTimeLabel::Updates::Live, card);
    synced->setObjectName(QStringLiteral("syncedAgo"));
    synced->setFont(tracked(microFont(), 0.35));
    setTextColor(synced, stale ? Palette::amber() : Palette::textSecondary());

    auto* row = new QHBoxLayout;
    row->setSpacing(7);
    row->addWidget(new StatusDot(card), 0, Qt::AlignVCenter);
    row->addWidget(credits);
    row->addStretch();
    row->addWidget(synced);
    return row;
}

} // namespace

AccountMenuCard::AccountMenuCard(const CodexAccountSnapshot& account, const Clock& clock,
                                 QWidget* parent, const AccountCardExtras& extras)
    : CodexGlassCard(17, parent)
    , m_accountId(account.id)
{
    setObjectName(QStringLiteral("accountMenuCard"));
    setAccessibleName(account.displayName());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(13);
    column->addLayout(headerRow(account, this));
    // An error does not end the card: limits may still be present and are then shown below the
    // note.
    if (account.errorMessage)
        column->addWidget(new RefreshFailedNote(*account.errorMessage, this));
    if (account.limits && account.limits->blocked) {
        auto* blocked =
            new SymbolLabel(Symbol::WarningFilled,
                            blockText(*account.limits->blocked, clock.now(), *currentCalendar()),
                            captionFont(), Palette::coral(), this);
        blocked->setObjectName(QStringLiteral("accountBlocked"));
        column->addWidget(blocked);
    }

    // The test for missing limits comes first, since reading the windows needs them. Limits with
    // an empty window list end here too, so such an account also gets no status row and no credit
    // widgets.
    if (!account.limits || account.limits->windows.isEmpty()) {
        auto* missing = new SymbolLabel(Symbol::AccountWarning, QStringLiteral("No limit data"),
                                        captionFont(), Palette::textSecondary(), this);
        missing->setObjectName(QStringLiteral("limitsUnavailable"));
        missing->setContentsMargins(0, 12, 0, 12);
        column->addWidget(missing);
        return;
    }

    const CodexLimitSnapshot& limits = *account.limits;
    // Every window, two to a row: the one that binds may be any of them.
    auto* metrics = new QGridLayout;
    metrics->setHorizontalSpacing(18);
    metrics->setVerticalSpacing(13);
    // Equal stretch gives both columns the same share even when one is empty, so a lone window
    // fills about half the card rather than all of it.
    metrics->setColumnStretch(0, 1);
    metrics->setColumnStretch(1, 1);
    // Cells fill row by row: indexes 0, 1, 2 land in (0, 0), (0, 1), (1, 0), so a third window
    // starts the second row.
    for (qsizetype i = 0; i < limits.windows.size(); ++i) {
        const CodexLimitWindow& window = limits.windows.at(i);
        // runsOutAt may be empty, and calling an empty std::function throws, so it is tested
        // first; without it the metric gets no forecast.
        metrics->addWidget(
            new MenuLimitMetric(window, clock, this,
                                extras.runsOutAt ? extras.runsOutAt(window) : std::nullopt),
            int(i / kWindowsPerRow), int(i % kWindowsPerRow), Qt::AlignTop);
    }
    column->addLayout(metrics);
    // The same test for isStale: when it is empty, && stops at false and the limits count as
    // fresh.
    const bool stale = extras.isStale && extras.isStale(limits.fetchedAt);
    column->addLayout(statusRow(limits, clock, stale, this));
    if (limits.resetCreditTotal() > 0)
        column->addWidget(
            new ResetCreditList(limits.resetCredits, limits.unlistedResetCredits(), clock, this));
    // Needs both a credit to spend and a callback to spend it with; without the callback the card
    // still shows the list above.
    if (limits.resetCreditTotal() > 0 && extras.useResetCredit)
        column->addWidget(new ResetCreditAction(account.id, account.displayName(),
                                                extras.resetCreditUse, extras.useResetCredit,
                                                extras.heardOutcomes, this));
}
