/*
 * Hands the host a pointer to the widget it owns.
 */
#include "MeterlyWidgetBundle.h"

QList<const DesktopWidget*> MeterlyWidgetBundle::widgets() const
{
    return {&m_widget};
}
