/*
 * Makes the labels shared by the widget views and fills the part of a status line that reports
 * trouble. oneLineLabel is the base for the block reason and the freshness warning, while the
 * count of further windows uses styledLabel. Some labels get object names, by which they can be
 * found in the widget tree.
 */
#include "WidgetLabels.h"

#include "SignalDot.h"
#include "shared/LocalizedText.h"
#include "visuals/FittingLabel.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

QLabel* oneLineLabel(const QString& text, const QFont& font, const QColor& color,
                     qreal minimumScale)
{
    auto* label = new FittingLabel(text, minimumScale);
    // Left to detect the format itself, a QLabel would render markup found in a name instead of
    // showing it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

QLabel* blockReasonLabel(const CodexAccountBlock& block, const QFont& font)
{
    QLabel* label = oneLineLabel(blockReasonText(block.reason), font, Palette::coral(), 0.75);
    label->setObjectName(QStringLiteral("accountBlocked"));
    return label;
}

QLabel* moreWindowsLabel(qsizetype more, const QFont& font)
{
    // Callers test the pointer and leave out the label, and any spacing for it, when it is
    // nullptr.
    if (more <= 0)
        return nullptr;
    QLabel* label =
        styledLabel(QStringLiteral("+") + QString::number(more), font, Palette::textSecondary());
    label->setObjectName(QStringLiteral("moreWindows"));
    // The visible "+2" says little when read aloud, so the accessible name gives the count with
    // its noun.
    label->setAccessibleName(
        countedText(more, QStringLiteral("more limit"), QStringLiteral("more limits")));
    return label;
}

QString percentText(qint64 remaining)
{
    return QString::number(remaining) + QLatin1Char('%');
}

void alignBaselines(std::initializer_list<QLabel*> labels)
{
    int deepest = 0;
    for (const QLabel* label : labels)
        deepest = std::max(deepest, QFontMetrics(label->font()).descent());
    for (QLabel* label : labels) {
        // Keeps each label's horizontal alignment and replaces only the vertical one.
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignBottom);
        // The margin makes up for a smaller descent: with descents of 9 and 3 the labels get 0 and
        // 6, so both baselines sit 9 above the bottom.
        label->setContentsMargins(0, 0, 0, deepest - QFontMetrics(label->font()).descent());
    }
}

bool addTroubleTo(QHBoxLayout* line, const CodexLimitSnapshot& limits,
                  const AccountFreshness& freshness, const QFont& font, double now)
{
    if (!freshness.isFresh()) {
        line->addWidget(new SignalDot(Palette::amber()));
        QLabel* warning =
            oneLineLabel(freshnessWarning(freshness, now), font, Palette::amber(), 0.8);
        warning->setObjectName(QStringLiteral("freshnessWarning"));
        // Beside a block the warning stays whole and the block's reason gives way.
        if (limits.blocked)
            warning->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(warning, limits.blocked ? 0 : 1);
    }
    if (limits.blocked) {
        // Stale data has already put an amber dot on the line, so the coral one is added only when
        // the data is fresh.
        if (freshness.isFresh())
            line->addWidget(new SignalDot(Palette::coral()));
        line->addWidget(blockReasonLabel(*limits.blocked, font), 1);
    }
    // True exactly when something was added above, which tells the caller that the line is taken.
    return !freshness.isFresh() || limits.blocked;
}
