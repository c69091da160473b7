/*
 * Shows the fixed titles and, in a slot at the trailing edge, one replaceable widget for the sync
 * state. The constructor lays out the slot empty; each setSyncState() deletes what it holds and
 * builds a spinner, a connectedState() column or nothing. The column is made from the dashboard
 * passed in, which the header does not keep, so new data shows only after another call.
 */
#include "PanelHeader.h"

#include "AppIcon.h"
#include "ProgressSpinner.h"
#include "shared/AccountRoom.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/RelativeTimeLabel.h"
#include "visuals/ShadowLayer.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 36;
constexpr qreal kIconRadius = 9;

// The app icon, rounded, on an indigo glow.
class AppIconBadge final : public QWidget {
public:
    // `parent` must not be null, since its own parent is looked up for the shadow.
    explicit AppIconBadge(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("appIconBadge"));
        setFixedSize(kIconSize, kIconSize);
        // The header fits the badge tightly; its shadow spreads into the panel around it.
        auto* shadow = new ShadowLayer(this, {withOpacity(Palette::indigo(), 0.45), 8, {0, 3}},
                                       parent->parentWidget());
        // rect() is already 36 by 36 here because the fixed size was set first; the shadow takes
        // the same rounded outline that paintEvent() clips to.
        shadow->setShape(continuousRoundedRect(QRectF(rect()), kIconRadius));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setClipPath(continuousRoundedRect(QRectF(rect()), kIconRadius));
        // The pixel ratio is read at each paint, so the icon is asked for at the scale of the
        // screen it is on.
        painter.drawPixmap(rect(), appIconPixmap(kIconSize, devicePixelRatioF()));
    }
};

QString connectedText(const CodexDashboardSnapshot& dashboard)
{
    const qsizetype connected = dashboard.connectedAccounts();
    // When both counts are zero this gives "0 CONNECTED", and connectedState() does not colour it
    // as a problem.
    if (connected == dashboard.accounts.size())
        return QString::number(connected) + QStringLiteral(" CONNECTED");
    return QStringLiteral("%1 OF %2 CONNECTED").arg(connected).arg(dashboard.accounts.size());
}

// When the oldest limits shown were read: a fresh refresh of one account must not make another
// account's hours-old data look current. No data is newer than the dashboard holding it.
double oldestDataAt(const CodexDashboardSnapshot& dashboard)
{
    // Starting from updatedAt covers a dashboard where no account has limits. With an update at
    // 1000 and limits fetched at 990 and 400, the result is 400; an account without limits has no
    // say.
    double oldest = dashboard.updatedAt;
    for (const CodexAccountSnapshot& account : dashboard.accounts) {
        if (account.limits)
            oldest = std::min(oldest, account.limits->fetchedAt);
    }
    return oldest;
}

QWidget* connectedState(const CodexDashboardSnapshot& dashboard, const Clock& clock,
                        QWidget* parent)
{
    auto* state = new QWidget(parent);
    // The same comparison as in connectedText(), so amber goes with the "OF" wording.
    const bool allConnected = dashboard.connectedAccounts() == dashboard.accounts.size();
    QLabel* count = styledLabel(connectedText(dashboard), tracked(microFont(), 0.5),
                                allConnected ? Palette::textSecondary() : Palette::amber(), state);
    count->setObjectName(QStringLiteral("connectedCount"));
    count->setAlignment(Qt::AlignRight);
    const double dataAt = oldestDataAt(dashboard);
    // Judged by the oldest data, not by updatedAt. The prefix and the colour both follow this one
    // result, so they cannot disagree.
    const bool stale = dashboard.isStale(dataAt, clock.now());
    auto* ago = new RelativeTimeLabel(stale ? QStringLiteral("Stale \u00B7 ") : QString(), dataAt,
                                      clock, RelativeTimeLabel::Updates::Live, state);
    ago->setObjectName(QStringLiteral("updatedAgo"));
    ago->setFont(captionFont());
    ago->setAlignment(Qt::AlignRight);
    setTextColor(ago, stale ? Palette::amber() : Palette::textSecondary());

    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(count);
    column->addWidget(ago);
    // Which account to start Codex on, where there is a choice.
    if (dashboard.accounts.size() >= 2) {
        // The result is an index into `accounts`, not an account. It may be empty, and then the
        // line is left out.
        if (const auto best = accountWithMostRoom(dashboard.accounts)) {
            QLabel* bestNow = styledLabel(QStringLiteral("Best now: ") +
                                              dashboard.accounts.at(*best).displayName(),
                                          captionFont(), Palette::textSecondary(), state);
            bestNow->setObjectName(QStringLiteral("bestNow"));
            bestNow->setAlignment(Qt::AlignRight);
            column->addWidget(bestNow);
        }
    }
    return state;
}

} // namespace

// The clock is kept by reference and used at every later setSyncState(), so it must outlive the
// header.
PanelHeader::PanelHeader(const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_syncSlot(new QVBoxLayout)
{
    setObjectName(QStringLiteral("panelHeader"));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    QLabel* wordmark = styledLabel(QStringLiteral("METERLY"), tracked(microFont(), 1.25),
                                   Palette::periwinkle(), this);
    wordmark->setObjectName(QStringLiteral("wordmark"));
    titles->addWidget(wordmark);
    QLabel* title =
        styledLabel(QStringLiteral("Account signals"), titleFont(), Palette::textPrimary(), this);
    title->setObjectName(QStringLiteral("panelTitle"));
    titles->addWidget(title);

    m_syncSlot->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new AppIconBadge(this));
    row->addLayout(titles);
    row->addStretch();
    // The slot was created without a parent; adding it here hands its ownership to the row.
    row->addLayout(m_syncSlot);
}

void PanelHeader::setSyncState(bool refreshing,
                               const std::optional<CodexDashboardSnapshot>& dashboard)
{
    // Deleting the widget at once also takes it out of the slot, so old and new state never share
    // it. Do not call this from a handler of the widget being replaced. The pointer is cleared
    // because neither branch below may run, and the next call would otherwise delete it twice.
    delete m_syncState;
    m_syncState = nullptr;
    // A refresh hides the dashboard's state even when a dashboard is at hand.
    if (refreshing) {
        auto* spinner = new ProgressSpinner(Palette::periwinkle(), 16, this);
        spinner->setObjectName(QStringLiteral("syncSpinner"));
        m_syncState = spinner;
    } else if (dashboard) {
        m_syncState = connectedState(*dashboard, m_clock, this);
    }
    if (m_syncState)
        m_syncSlot->addWidget(m_syncState, 0, Qt::AlignRight | Qt::AlignVCenter);
}
