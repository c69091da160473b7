#include "AccountMenuCard.h"

#include "MenuLimitMetric.h"
#include "ResetCreditAction.h"
#include "ResetCreditList.h"
#include "SymbolLabel.h"
#include "SymbolView.h"
#include "shared/BlockText.h"
#include "shared/OutsideText.h"
#include "visuals/CodexAccountGlyph.h"
#include "visuals/FittingLabel.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/PlainToolTip.h"
#include "visuals/RelativeTimeLabel.h"
#include "visuals/ShadowLayer.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The plan on an indigo capsule.
class PlanBadge final : public QLabel {
public:
    PlanBadge(const QString& plan, QWidget* parent)
        : QLabel(oneLineText(plan.toUpper()), parent)
    {
        setObjectName(QStringLiteral("planBadge"));
        setTextFormat(Qt::PlainText);
        setFont(tracked(microFont(), 0.8));
        setTextColor(this, Palette::periwinkle());
        setContentsMargins(8, 4, 8, 4);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsulePath(rect()), withOpacity(Palette::indigo(), 0.17));
        painter.end();
        QLabel::paintEvent(event);
    }
};

// A glowing periwinkle dot.
class StatusDot final : public QWidget {
public:
    explicit StatusDot(QWidget* parent)
        : QWidget(parent)
    {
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
    QString text = QString::number(count) + QStringLiteral(" RESET CREDIT");
    if (count != 1)
        text += QLatin1Char('S');
    return text;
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
        row->addWidget(warning);
    }
    return row;
}

QHBoxLayout* statusRow(const CodexLimitSnapshot& limits, const Clock& clock, QWidget* card)
{
    QLabel* credits = styledLabel(creditCountText(limits.resetCreditTotal()),
                                  tracked(microFont(), 0.5), Palette::textSecondary(), card);
    credits->setObjectName(QStringLiteral("resetCreditCount"));

    auto* synced = new RelativeTimeLabel(QStringLiteral("SYNCED "), limits.fetchedAt, clock,
                                         RelativeTimeLabel::Updates::Live, card);
    synced->setObjectName(QStringLiteral("syncedAgo"));
    synced->setFont(tracked(microFont(), 0.35));
    const bool stale = clock.now() - limits.fetchedAt > AccountMenuCard::kStaleSeconds;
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
    if (account.limits && account.limits->blocked) {
        auto* blocked =
            new SymbolLabel(Symbol::WarningFilled,
                            blockText(*account.limits->blocked, clock.now(), *currentCalendar()),
                            captionFont(), Palette::coral(), this);
        blocked->setObjectName(QStringLiteral("accountBlocked"));
        column->addWidget(blocked);
    }

    if (!account.limits || account.limits->windows.isEmpty()) {
        auto* missing = new SymbolLabel(
            Symbol::AccountWarning, account.errorMessage.value_or(QStringLiteral("No limit data")),
            captionFont(), Palette::textSecondary(), this);
        missing->setObjectName(QStringLiteral("limitsUnavailable"));
        missing->setContentsMargins(0, 12, 0, 12);
        column->addWidget(missing);
        return;
    }

    const CodexLimitSnapshot& limits = *account.limits;
    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(18);
    for (const CodexLimitWindow& window : limits.windows.mid(0, 2))
        metrics->addWidget(
            new MenuLimitMetric(window, clock, this,
                                extras.runsOutAt ? extras.runsOutAt(window) : std::nullopt),
            1);
    column->addLayout(metrics);
    column->addLayout(statusRow(limits, clock, this));
    if (limits.resetCreditTotal() > 0)
        column->addWidget(
            new ResetCreditList(limits.resetCredits, limits.unlistedResetCredits(), clock, this));
    if (limits.resetCreditTotal() > 0 && extras.useResetCredit)
        column->addWidget(new ResetCreditAction(account.displayName(), extras.resetCreditUse,
                                                extras.useResetCredit, this));
}
