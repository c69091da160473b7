#include "FittingLabel.h"

#include "shared/OutsideText.h"

#include <QPainter>

namespace {

// More than any one line can show; beyond it, laying the text out would only cost time.
constexpr qsizetype kMostOneLineLength = 1024;

} // namespace

FittingLabel::FittingLabel(const QString& text, qreal minimumScale, QWidget* parent)
    : QLabel(oneLineText(boundedText(text, kMostOneLineLength)), parent)
    , m_minimumScale(minimumScale)
{
    // Also what the size hint is measured from: auto-detected rich text would size the label
    // for markup it never shows.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize FittingLabel::minimumSizeHint() const
{
    // One line of the font, whatever the text: no layout of the text on every pass.
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().height() + margins.top() + margins.bottom() + 2 * margin()};
}

void FittingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    QFont font = this->font();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text());
    if (natural > area.width() && natural > 0) {
        const qreal scale = std::max(m_minimumScale, area.width() / natural);
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
        else
            font.setPointSizeF(font.pointSizeF() * scale);
    }
    painter.setFont(font);
    painter.setPen(palette().color(foregroundRole()));
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine, shown);
}
