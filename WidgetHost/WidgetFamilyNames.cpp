/*
 * Maps widget families to fixed texts, and the lowercase names back to families.
 */
#include "WidgetFamilyNames.h"

QString familyName(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::Small:
        return QStringLiteral("small");
    case WidgetFamily::Medium:
        return QStringLiteral("medium");
    case WidgetFamily::Large:
        return QStringLiteral("large");
    }
    // Reached only by a value outside the enum.
    return {};
}

std::optional<WidgetFamily> familyFromName(const QString& name)
{
    for (const WidgetFamily family :
         {WidgetFamily::Small, WidgetFamily::Medium, WidgetFamily::Large}) {
        // Comparing with familyName() keeps both directions in step; the match is case-sensitive,
        // so "Large" yields nothing.
        if (name == familyName(family))
            return family;
    }
    return std::nullopt;
}

QString familyTitle(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::Small:
        return QStringLiteral("Small widget");
    case WidgetFamily::Medium:
        return QStringLiteral("Medium widget");
    case WidgetFamily::Large:
        return QStringLiteral("Large widget");
    }
    return {};
}
