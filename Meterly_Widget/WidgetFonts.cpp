/*
 * Holds one font for each use, built by codexFont on the first call, when the application that
 * fonts need already exists, and returned by reference to the same object after that.
 */
#include "WidgetFonts.h"

#include "visuals/Fonts.h"

const QFont& displayFont()
{
    static const QFont font = codexFont(28, QFont::DemiBold);
    return font;
}

const QFont& smallPercentFont()
{
    static const QFont font = codexFont(37, QFont::DemiBold);
    return font;
}

const QFont& cardPercentFont()
{
    static const QFont font = codexFont(25, QFont::DemiBold);
    return font;
}

const QFont& compactRingFont()
{
    static const QFont font = codexFont(22, QFont::DemiBold);
    return font;
}
