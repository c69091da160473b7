#include "WidgetLabels.h"

#include "shared/LocalizedText.h"
#include "visuals/FittingLabel.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

QLabel* oneLineLabel(const QString& text, const QFont& font, const QColor& color,
                     qreal minimumScale)
{
    auto* label = new FittingLabel(text, minimumScale);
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
    if (more <= 0)
        return nullptr;
    QLabel* label =
        styledLabel(QStringLiteral("+") + QString::number(more), font, Palette::textSecondary());
    label->setObjectName(QStringLiteral("moreWindows"));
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
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignBottom);
        label->setContentsMargins(0, 0, 0, deepest - QFontMetrics(label->font()).descent());
    }
}
