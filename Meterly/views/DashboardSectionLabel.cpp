/*
 * Builds the heading in its constructor as one row of child widgets; nothing here changes it
 * afterwards.
 */
#include "DashboardSectionLabel.h"

#include "HairlineRule.h"
#include "SymbolView.h"
#include "visuals/Fonts.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>

DashboardSectionLabel::DashboardSectionLabel(const QString& title, const QString& detail,
                                             Symbol symbol, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardSectionLabel"));
    // Title and detail joined as one name, such as "USAGE LIMITS, LIVE CAPACITY", so the widget
    // can be read as a whole.
    setAccessibleName(title + QStringLiteral(", ") + detail);

    QLabel* titleLabel =
        styledLabel(title, tracked(microFont(), 0.95), Palette::textPrimary(), this);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    QLabel* detailLabel =
        styledLabel(detail, tracked(microFont(), 0.45), Palette::textSecondary(), this);
    detailLabel->setObjectName(QStringLiteral("sectionDetail"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(7);
    row->addWidget(new SymbolView(symbol, Palette::periwinkle(), 10, this));
    row->addWidget(titleLabel);
    // The one item with stretch: it takes the spare width and pushes the detail to the right edge.
    row->addWidget(new HairlineRule(this), 1, Qt::AlignVCenter);
    row->addWidget(detailLabel);
}
