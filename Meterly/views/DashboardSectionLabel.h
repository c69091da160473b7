#pragma once
// A section heading of the panel: a periwinkle symbol, the title, a hairline across the rest of
// the row and a secondary detail ("USAGE LIMITS ───── LIVE CAPACITY"). Read as one element.

#include "visuals/SymbolIcon.h"

#include <QWidget>

class DashboardSectionLabel : public QWidget {
    Q_OBJECT
public:
    DashboardSectionLabel(const QString& title, const QString& detail, Symbol symbol,
                          QWidget* parent = nullptr);
};
