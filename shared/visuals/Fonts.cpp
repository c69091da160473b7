/*
 * Picks one font family for the whole process and builds the shared text styles on it. The family
 * is resolved on first use and then kept, as are the finished fonts, so a font installed later is
 * not noticed. The first call needs a running QGuiApplication, because it asks QFontDatabase.
 */
#include "Fonts.h"

#include <QFontDatabase>

namespace {

const QString kBrandFamily = QStringLiteral("OpenAI Sans");

// Rounded families fontconfig commonly has, best first; any other family that calls itself
// rounded comes after these.
const QStringList kRoundedFamilies = {
    QStringLiteral("SF Pro Rounded"),    QStringLiteral("Nunito"),
    QStringLiteral("M PLUS Rounded 1c"), QStringLiteral("Rounded Mplus 1c"),
    QStringLiteral("Varela Round"),      QStringLiteral("Quicksand"),
    QStringLiteral("Comfortaa"),
};

const QString& textFamily()
{
    static const QString family =
        chooseFontFamily(brandFontAvailable(), QFontDatabase::families(),
                         QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    return family;
}

} // namespace

bool brandFontAvailable()
{
    static const bool available = QFontDatabase::hasFamily(kBrandFamily);
    return available;
}

// Works only from its arguments and the constants above, without asking the font database.
QString chooseFontFamily(bool brandAvailable, const QStringList& installedFamilies,
                         const QString& systemFamily)
{
    if (brandAvailable)
        return kBrandFamily;
    // The order of this list decides, not that of the installed families: with Quicksand and
    // Nunito both present, Nunito is chosen. Case is ignored, and the spelling returned is the
    // list's.
    for (const QString& rounded : kRoundedFamilies) {
        if (installedFamilies.contains(rounded, Qt::CaseInsensitive))
            return rounded;
    }
    for (const QString& family : installedFamilies) {
        if (family.contains(QLatin1String("Rounded"), Qt::CaseInsensitive))
            return family;
    }
    return systemFamily;
}

QFont codexFont(int pixelSize, QFont::Weight weight)
{
    QFont font(textFamily());
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

const QFont& titleFont()
{
    static const QFont font = codexFont(16, QFont::DemiBold);
    return font;
}

const QFont& bodyFont()
{
    static const QFont font = codexFont(13, QFont::Medium);
    return font;
}

const QFont& captionFont()
{
    static const QFont font = codexFont(11, QFont::Medium);
    return font;
}

const QFont& microFont()
{
    static const QFont font = codexFont(9, QFont::DemiBold);
    return font;
}

// The font is taken by value, so passing a shared style such as microFont() leaves that style
// unchanged.
QFont tracked(QFont font, qreal spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}
