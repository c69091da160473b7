/*
 * Builds a one-line summary of a usage week from two label and value pairs with a slash between
 * them. The constructor looks up the week once, picks the pairs by whether it is the current one,
 * and gives the same words to screen readers as a single element.
 */
#include "CodexUsageInlineSummary.h"

#include "WidgetLabels.h"
#include "shared/CodexUsageWeek.h"
#include "shared/LocalizedText.h"
#include "visuals/AccessibleElement.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

struct Pair {
    QString label;
    QString value;
};

// The row has no parent yet; adding it to the widget's own layout hands over both the row and its
// labels.
QLayout* pairRow(const Pair& pair, const QFont& font)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(styledLabel(pair.label, font, Palette::textSecondary()));
    row->addWidget(styledLabel(pair.value, font, Palette::periwinkle()));
    return row;
}

} // namespace

CodexUsageInlineSummary::CodexUsageInlineSummary(const CodexUsageSnapshot& usage, qint64 weekOffset,
                                                 const Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("usageInlineSummary"));
    const auto week = usageWeek(usage, weekOffset, *currentCalendar(), clock.now());
    // Hidden explicitly, the widget stays hidden when its parent is shown, and layouts skip it.
    // Returning here leaves it without a layout or an accessible text.
    if (!week) {
        setVisible(false);
        return;
    }
    const QString tokens = QStringLiteral(" TOKENS");
    const Pair first =
        week->isCurrentWeek
            ? Pair{QStringLiteral("TODAY"), formatTokenCount(week->todayTokens) + tokens}
            : Pair{QStringLiteral("WEEK"), formatTokenCount(week->totalTokens) + tokens};
    // An absent streak reads as "0D", so the current week still has its second pair.
    const Pair second =
        week->isCurrentWeek
            ? Pair{QStringLiteral("STREAK"),
                   QString::number(week->currentStreakDays.value_or(0)) + QLatin1Char('D')}
            : Pair{QStringLiteral("PEAK"), formatTokenCount(week->peakTokens) + tokens};

    const QFont font = tracked(microFont(), 0.25);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addLayout(pairRow(first, font));
    row->addWidget(styledLabel(QStringLiteral("/"), font, withOpacity(Palette::periwinkle(), 0.5)));
    row->addLayout(pairRow(second, font));
    // Joins the pairs with a comma where the eye sees the slash, ending for instance in ", STREAK
    // 4D".
    presentAsOneAccessibleElement(this, first.label + QLatin1Char(' ') + first.value +
                                            QStringLiteral(", ") + second.label + QLatin1Char(' ') +
                                            second.value);
}
