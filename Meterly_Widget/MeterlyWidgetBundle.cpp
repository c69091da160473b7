#include "MeterlyWidgetBundle.h"

QList<const Widget*> MeterlyWidgetBundle::widgets() const
{
    return {&m_widget};
}
