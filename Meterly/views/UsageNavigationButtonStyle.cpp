/*
 * Paints the round arrow buttons and eases them between rest and pressed. usageNavigationButton()
 * stores the symbol on the button as a dynamic property, and animatePresses() keeps a second
 * property, the press progress, moving with the mouse. Each new value repaints the button, and
 * drawButton() reads both properties back. That state lives on the button because a single style
 * instance serves them all.
 */
#include "UsageNavigationButtonStyle.h"

#include "visuals/CodexUsagePulse.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/SymbolIcon.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kCircle = 23;
// Odd like the circle, so the symbol lands on whole pixels: (23 - 9) / 2 leaves 7 px on each side.
constexpr int kSymbol = 9;
constexpr char kPressProperty[] = "pressProgress";
// The style draws the symbol itself, tinted for the pressed state.
constexpr char kSymbolProperty[] = "navigationSymbol";

// A critically damped spring with a 0.22 s response, run until it has all but settled.
constexpr qreal kSpringResponse = 0.22;
constexpr int kSpringMilliseconds = 320;

// Easing curve for the animation: t runs from 0 to 1 over kSpringMilliseconds. The spring is quick
// at first: at t = 0.5, after 160 ms, it has covered about 94 % of the way.
qreal springProgress(qreal t)
{
    const auto settled = [](qreal omegaT) { return 1 - (1 + omegaT) * std::exp(-omegaT); };
    const qreal omega = 2 * M_PI / kSpringResponse * kSpringMilliseconds / 1000.0;
    // At t = 1 the bare spring has reached only about 0.999; dividing by that value makes the
    // curve end at exactly 1.
    return settled(omega * t) / settled(omega);
}

// Moves the button's press progress (0 at rest, 1 pressed) along the spring and repaints it.
void animatePresses(QPushButton* button)
{
    auto* spring = new QVariantAnimation(button);
    QEasingCurve curve;
    curve.setCustomType(springProgress);
    spring->setEasingCurve(curve);
    // Set before any press, so that drawButton() finds a valid value and follows the animation
    // from the start.
    button->setProperty(kPressProperty, 0.0);
    QObject::connect(spring, &QVariantAnimation::valueChanged, button,
                     [button](const QVariant& value) {
                         button->setProperty(kPressProperty, value);
                         button->update();
                     });
    const auto moveTo = [button, spring](qreal target) {
        spring->stop();
        spring->setDuration(prefersReducedMotion(button) ? 0 : kSpringMilliseconds);
        // Starting from the current progress lets a quick release turn back from where the press
        // had got to, without a jump. Both ends must be qreal, or QVariantAnimation cannot
        // interpolate between them.
        spring->setStartValue(button->property(kPressProperty).toReal());
        spring->setEndValue(target);
        spring->start();
    };
    QObject::connect(button, &QPushButton::pressed, spring, [moveTo] { moveTo(1); });
    QObject::connect(button, &QPushButton::released, spring, [moveTo] { moveTo(0); });
}

} // namespace

UsageNavigationButtonStyle::UsageNavigationButtonStyle() = default;

UsageNavigationButtonStyle* UsageNavigationButtonStyle::instance()
{
    static UsageNavigationButtonStyle* style = new UsageNavigationButtonStyle;
    return style;
}

void UsageNavigationButtonStyle::drawButton(const QStyleOptionButton& button, QPainter* painter,
                                            const QWidget* widget) const
{
    const bool pressed = button.state & State_Sunken;
    // Buttons made by usageNavigationButton() ease between the two looks.
    const QVariant animated = widget ? widget->property(kPressProperty) : QVariant();
    // Without the property the button's sunken state decides, and the look switches in one step.
    const qreal press = animated.isValid() ? animated.toReal() : pressed ? 1.0 : 0.0;
    const QPointF centre = QRectF(button.rect).center();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal scale = 1 - 0.06 * press;
    // Scaling works about the origin, so the centre is moved there and back; otherwise the button
    // would drift towards the corner as it shrinks.
    painter->translate(centre);
    painter->scale(scale, scale);
    painter->translate(-centre);
    painter->setPen(Qt::NoPen);
    const QColor rest = QColor::fromRgbF(1, 1, 1, 0.075f);
    const QColor down = withOpacity(Palette::indigo(), 0.34);
    // Each channel, opacity included, is mixed linearly: press 0.5 gives the colour halfway
    // between the two.
    painter->setBrush(
        QColor::fromRgbF(float(rest.redF() + (down.redF() - rest.redF()) * press),
                         float(rest.greenF() + (down.greenF() - rest.greenF()) * press),
                         float(rest.blueF() + (down.blueF() - rest.blueF()) * press),
                         float(rest.alphaF() + (down.alphaF() - rest.alphaF()) * press)));
    painter->drawEllipse(
        QRectF(centre.x() - kCircle / 2.0, centre.y() - kCircle / 2.0, kCircle, kCircle));
    const QRect symbol(qRound(centre.x() - kSymbol / 2.0), qRound(centre.y() - kSymbol / 2.0),
                       kSymbol, kSymbol);
    // A button without the symbol property gets the disc alone. The symbol's colour is not mixed
    // but switches at half progress, about 59 ms into a full press.
    if (const QVariant drawn = widget ? widget->property(kSymbolProperty) : QVariant();
        drawn.isValid())
        symbolIcon(Symbol(drawn.toInt()),
                   press >= 0.5 ? Palette::textPrimary() : Palette::periwinkle())
            .paint(painter, symbol);
    if (showsKeyboardFocus(button)) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(withOpacity(Palette::periwinkle(), 0.6), 1));
        // Inset by half the pen's width, so the 1 px ring stays inside the disc's edge.
        painter->drawEllipse(QRectF(centre.x() - kCircle / 2.0 + 0.5,
                                    centre.y() - kCircle / 2.0 + 0.5, kCircle - 1, kCircle - 1));
    }
    painter->restore();
}

QSize UsageNavigationButtonStyle::buttonSize(const QSize&) const
{
    return {kCircle, kCircle};
}

QPushButton* usageNavigationButton(Symbol symbol, const QString& label, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    // setStyle() does not take ownership, so destroying one button leaves the shared style to the
    // others.
    button->setStyle(UsageNavigationButtonStyle::instance());
    button->setProperty(kSymbolProperty, int(symbol));
    button->setToolTip(label);
    // The button has no text, so a screen reader depends on this name.
    button->setAccessibleName(label);
    button->setFlat(true);
    button->setFixedSize(kCircle, kCircle);
    animatePresses(button);
    return button;
}
