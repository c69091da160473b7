/*
 * Stacks a caption and a value as two labels that adapt to the width. Fonts and colours are set
 * once in the constructor, where `compact` affects only the value's font; setTexts() later swaps
 * both strings and leaves the styling alone.
 */
#include "UsageSummaryMetric.h"

#include "FittingLabel.h"
#include "Fonts.h"
#include "Palette.h"
#include "TextStyle.h"

#include <QVBoxLayout>

UsageSummaryMetric::UsageSummaryMetric(const QString& label, const QString& value, bool compact,
                                       QWidget* parent)
    : QWidget(parent)
    , m_label(new FittingLabel(label, 0.8, this))
    , m_value(new FittingLabel(value, 0.62, this))
{
    setObjectName(QStringLiteral("usageSummaryMetric"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Shrinks, then elides, in a narrow column; never cut through a letter.
    m_label->setObjectName(QStringLiteral("metricLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(tracked(microFont(), 0.7));
    setTextColor(m_label, Palette::textSecondary());

    m_value->setObjectName(QStringLiteral("metricValue"));
    m_value->setFont(compact ? microFont() : captionFont());
    setTextColor(m_value, Palette::periwinkle());

    // Passing `this` installs the layout on the widget, which then owns it; zero margins let both
    // labels use the full width.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(m_label);
    column->addWidget(m_value);
}

void UsageSummaryMetric::setTexts(const QString& label, const QString& value)
{
    m_label->setText(label);
    m_value->setText(value);
}
