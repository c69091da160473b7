/*
 * Draws the small decorative pieces by hand in paintEvent, each within its own rect(). Their sizes
 * are settled in the constructors through fixed sizes or size policies, so the layouts around them
 * need no special care.
 */
#include "WidgetShapes.h"

#include "WidgetLabels.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/SymbolIcon.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

SymbolView::SymbolView(Symbol symbol, const QColor& tint, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(symbolIcon(symbol, tint))
{
    setFixedSize(size, size);
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A disabled widget paints the icon's disabled variant, so the symbol follows the enabled
    // state of its parents too.
    m_icon.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

HairlineRule::HairlineRule(int height, QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(1);
    // With a height of 10 the rule is 1 by 10. With 0 or less its policy lets it grow to the
    // height the row offers.
    if (height > 0)
        setFixedHeight(height);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void HairlineRule::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::hairline());
}

PlanChip::PlanChip(const QString& planLabel, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 3, 7, 3);
    QLabel* plan =
        oneLineLabel(planLabel.toUpper(), tracked(microFont(), 0.7), Palette::periwinkle());
    plan->setObjectName(QStringLiteral("planLabel"));
    row->addWidget(plan);
    // Its row may give it less than the whole plan: the plan then elides.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void PlanChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A parent paints before its children, so the capsule lies behind the plan label.
    painter.fillPath(capsulePath(rect()), withOpacity(Palette::indigo(), 0.16));
}
