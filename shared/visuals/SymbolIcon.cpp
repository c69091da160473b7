/*
 * Supplies tinted icons, each drawn from the desktop's icon theme or from a built-in SVG.
 * symbolIcon() looks up a shared QIcon by symbol and tint, and creates one around a SymbolEngine
 * when there is none. The engine renders on demand for each size, scale and mode, and keeps the
 * results. Only the alpha of the artwork survives, so both sources end up as silhouettes in the
 * tint.
 */
#include "SymbolIcon.h"

#include "ApplicationTable.h"
#include "Painting.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

namespace {

struct SymbolArt {
    QString themeName; // freedesktop symbolic icon, empty when no standard icon means the same
    QByteArray svg;    // our own drawing, black on a 24 x 24 canvas
};

// Bodies inherit a black outline without fill and set only what differs; solid parts switch the
// stroke off and the fill on. The colour itself is lost in tinting, so only the coverage counts.
QByteArray svgDocument(const char* body)
{
    return QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' "
                             "fill='none' stroke='#000' stroke-linecap='round' "
                             "stroke-linejoin='round'>") +
           body + QByteArrayLiteral("</svg>");
}

// In the order of Symbol, each with the system symbol it draws.
const auto& symbols()
{
    // The enum value is the index, so a new entry must stand at the same position here as in
    // Symbol. Details inside solid drawings, such as the terminal's prompt, are holes cut by the
    // even-odd rule, because a second colour would not survive the tint.
    static const auto art = std::to_array<SymbolArt>({
        // terminal.fill
        {QStringLiteral("utilities-terminal-symbolic"),
         svgDocument("<path stroke='none' fill='#000' fill-rule='evenodd' d='M6 3.5h12a4 4 0 0 1 "
                     "4 4v9a4 4 0 0 1-4 4H6a4 4 0 0 1-4-4v-9a4 4 0 0 1 4-4z M6.3 8.6l1.4-1.4 "
                     "4.8 4.8-4.8 4.8-1.4-1.4 3.4-3.4z M12.5 15.3h5.5v2h-5.5z'/>")},
        // waveform.path.ecg
        {QStringLiteral("utilities-system-monitor-symbolic"),
         svgDocument("<path stroke-width='2' d='M2 12.5h4l2.5-6.5 4 12.5 3-9 2 3h4.5'/>")},
        // chevron.left
        {QStringLiteral("go-previous-symbolic"),
         svgDocument("<path stroke-width='2.6' d='M15 4.5 7.5 12l7.5 7.5'/>")},
        // chevron.right
        {QStringLiteral("go-next-symbolic"),
         svgDocument("<path stroke-width='2.6' d='M9 4.5l7.5 7.5L9 19.5'/>")},
        // exclamationmark.triangle
        {QString(), svgDocument("<path stroke-width='1.9' d='M12 3.6 21.6 20.2H2.4z M12 9.6v4.6'/>"
                                "<circle cx='12' cy='17.2' r='1.15' fill='#000' stroke='none'/>")},
        // exclamationmark.triangle.fill
        {QStringLiteral("dialog-warning-symbolic"),
         svgDocument("<path stroke-width='2.2' d='M12 3.6 21.6 20.2H2.4z'/>"
                     "<path stroke='none' fill='#000' fill-rule='evenodd' d='M12 3.6 21.6 "
                     "20.2H2.4z M10.9 9h2.2l-.35 5.9h-1.5z M10.8 17.3a1.2 1.2 0 1 0 2.4 0 1.2 "
                     "1.2 0 1 0-2.4 0z'/>")},
        // gauge.with.dots.needle.50percent
        {QString(), svgDocument("<circle cx='12' cy='12' r='9.4' stroke-width='1.9'/>"
                                "<path stroke-width='2' d='M12 13.2V6.6'/>"
                                "<g fill='#000' stroke='none'><circle cx='12' cy='13.2' r='1.9'/>"
                                "<circle cx='6.2' cy='13.2' r='1.05'/><circle cx='7.9' cy='8.2' "
                                "r='1.05'/><circle cx='16.1' cy='8.2' r='1.05'/><circle cx='17.8' "
                                "cy='13.2' r='1.05'/></g>")},
        // clock.arrow.circlepath
        {QStringLiteral("document-open-recent-symbolic"),
         svgDocument(
             "<path stroke-width='1.9' d='M5 12a8 8 0 1 1 2.35 5.65 M2.6 9.6 5 12.2l2.6-2.5 "
             "M13 7.6V12l3 2'/>")},
        // person.crop.circle.badge.exclamationmark
        {QString(),
         svgDocument("<path stroke-width='1.8' d='M19.6 11.2A8.9 8.9 0 1 0 11.2 20.6'/>"
                     "<g fill='#000' stroke='none'><circle cx='10.8' cy='9.4' r='3.3'/>"
                     "<path d='M4.8 17.4c1.3-2.5 3.5-3.7 6-3.7 1.2 0 2.3.3 3.2.8a6.3 6.3 0 0 "
                     "0-1.7 5.4 8.9 8.9 0 0 1-7.5-2.5z'/>"
                     "<path fill-rule='evenodd' d='M18.6 13.4a4.9 4.9 0 1 1 0 9.8 4.9 4.9 0 1 "
                     "1 0-9.8z M17.8 15.3h1.6l-.25 3.6h-1.1z M17.75 20.5a.85.85 0 1 0 1.7 0 .85 "
                     ".85 0 1 0-1.7 0z'/></g>")},
        // arrow.triangle.2.circlepath
        {QStringLiteral("view-refresh-symbolic"),
         svgDocument("<path stroke-width='1.9' d='M5 12a7 7 0 0 1 12.4-4.6 M19 12a7 7 0 0 1-12.4 "
                     "4.6'/><g fill='#000' stroke='none'><path d='M19.9 5.2l-.5 5.6-5-2.6z'/>"
                     "<path d='M4.1 18.8l.5-5.6 5 2.6z'/></g>")},
        // trash
        {QStringLiteral("user-trash-symbolic"),
         svgDocument("<path stroke-width='1.8' d='M3.8 6.4h16.4 M9.2 6.2V4.3h5.6v1.9 M5.9 "
                     "6.6l1 12.9a1.6 1.6 0 0 0 1.6 1.5h7a1.6 1.6 0 0 0 1.6-1.5l1-12.9 M10 "
                     "10.2v6.8 M14 10.2v6.8'/>")},
        // plus
        {QStringLiteral("list-add-symbolic"),
         svgDocument("<path stroke-width='2.4' d='M12 4.5v15 M4.5 12h15'/>")},
    });
    // Checks the count and not the order, and relies on Plus being the last symbol; a symbol added
    // after it must take its place here.
    static_assert(art.size() == std::size_t(Symbol::Plus) + 1, "one drawing per symbol");
    return art;
}

const SymbolArt& artOf(Symbol symbol)
{
    // at() throws for a value beyond the table instead of reading past it.
    return symbols().at(std::size_t(symbol));
}

// Paints the theme icon or our drawing as a silhouette in the tint.
class SymbolEngine final : public QIconEngine {
public:
    SymbolEngine(const SymbolArt& art, const QColor& tint)
        : m_art(art)
        , m_tint(tint)
    {
    }

    // The copy takes along the pictures rendered so far; QHash shares them until either side adds
    // another.
    QIconEngine* clone() const override { return new SymbolEngine(*this); }
    QString key() const override { return QStringLiteral("meterly-symbol"); }
    // Names the theme icon even when the current theme lacks it and the built-in drawing is shown;
    // empty for symbols without a theme name.
    QString iconName() override { return m_art.themeName; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // Rendered at the painter's own resolution, so the icon stays sharp on high-DPI screens
        // and in scaled renderings.
        painter->drawPixmap(rect, render(rect.size(), mode, deviceScale(*painter)));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return render(size, mode, 1);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return render(size, mode, scale);
    }

private:
    // Takes the size in points and multiplies it by the scale: 16 by 16 at 1.25 is rendered on 20
    // by 20 pixels. An empty size gives a null pixmap, which is not stored.
    QPixmap render(const QSize& size, QIcon::Mode mode, qreal scale) const
    {
        const QSize pixels = size * scale;
        if (pixels.isEmpty())
            return {};
        // A picture is reused only if size, scale and mode all match. Entries stay as long as the
        // engine does.
        const RenderKey key{size, scale, mode};
        if (const auto found = m_rendered.constFind(key); found != m_rendered.cend())
            return *found;

        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Left null when the symbol has no theme name or the theme does not offer it; the built-in
        // drawing then takes over.
        const QIcon theme = m_art.themeName.isEmpty() || !QIcon::hasThemeIcon(m_art.themeName)
                                ? QIcon()
                                : QIcon::fromTheme(m_art.themeName);
        if (!theme.isNull())
            theme.paint(&painter, image.rect());
        else
            QSvgRenderer(m_art.svg).render(&painter, QRectF(image.rect()));
        // Replaces every colour by the tint and keeps the coverage, so a pixel half covered at an
        // edge gets half the tint's alpha. Without it, theme icons would show their own colours
        // and built-in ones would be black.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // Only the disabled mode looks different: a tint of alpha 0.72 drops to about 0.25. Active
        // and selected icons look like normal ones.
        const qreal opacity = mode == QIcon::Disabled ? 0.35 : 1.0;
        QColor tint = m_tint;
        tint.setAlphaF(float(tint.alphaF() * opacity));
        painter.fillRect(image.rect(), tint);
        // The painter must let go of the image before it is moved into the pixmap.
        painter.end();

        QPixmap pixmap = QPixmap::fromImage(std::move(image));
        // Makes the pixmap measure `size` in points again, whatever the number of pixels.
        pixmap.setDevicePixelRatio(scale);
        m_rendered.insert(key, pixmap);
        return pixmap;
    }

    // The scale too: the same pixels at another scale are another size on screen.
    struct RenderKey {
        QSize size;
        qreal scale;
        QIcon::Mode mode;
        bool operator==(const RenderKey&) const = default;
        friend size_t qHash(const RenderKey& key, size_t seed = 0)
        {
            // Uses the same fields as the equality above, as QHash needs equal keys to have equal
            // hashes.
            return qHashMulti(seed, key.size.width(), key.size.height(), key.scale, int(key.mode));
        }
    };

    // Held by value, so the engine does not depend on the table it was made from.
    SymbolArt m_art;
    QColor m_tint;
    // Not in QPixmapCache: see ApplicationTable.h.
    mutable QHash<RenderKey, QPixmap> m_rendered;
};

} // namespace

QIcon symbolIcon(Symbol symbol, const QColor& tint)
{
    // One icon per symbol and tint, so that every use shares what its engine has rendered.
    auto& icons = applicationTable<struct SymbolIcons, std::pair<int, QRgb>, QIcon>();
    // The tint counts with 8 bits per channel, alpha included. Tints that differ by less than that
    // share the icon made for the first of them.
    const std::pair key{int(symbol), tint.rgba()};
    if (const auto shared = icons.constFind(key); shared != icons.cend())
        return *shared;
    // The QIcon takes ownership of the engine. Copies of it refer to the same engine, so a picture
    // rendered for one use serves the others.
    return icons.insert(key, QIcon(new SymbolEngine(artOf(symbol), tint))).value();
}

QString themeIconName(Symbol symbol)
{
    // Empty for a symbol that has only a built-in drawing, so callers must allow for that.
    return artOf(symbol).themeName;
}
