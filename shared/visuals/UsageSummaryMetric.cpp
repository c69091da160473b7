#include "UsageSummaryMetric.h"

#include "FittingLabel.h"
#include "Fonts.h"
#include "Palette.h"
#include "TextStyle.h"

#include <QVBoxLayout>

UsageSummaryMetric::UsageSummaryMetric(const QString& label, const QString& value, bool compact,
                                       QWidget* parent)
    : QWidget(parent)
    , m_label(styledLabel(label, tracked(microFont(), 0.7), Palette::textSecondary(), this))
    , m_value(new FittingLabel(value, 0.62, this))
{
    setObjectName(QStringLiteral("usageSummaryMetric"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_label->setObjectName(QStringLiteral("metricLabel"));

    m_value->setObjectName(QStringLiteral("metricValue"));
    m_value->setFont(compact ? microFont() : captionFont());
    setTextColor(m_value, Palette::periwinkle());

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
