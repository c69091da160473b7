/*
 * Breaks plain text into a limited number of lines with QTextLayout and shows them joined by line
 * feeds. The whole bounded text is kept apart from the shown one, so each resize breaks it afresh
 * and a wider label regains words that an ellipsis had hidden.
 */
#include "LineLimitedLabel.h"

#include "shared/OutsideText.h"

#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace {

// More characters than a line of any label this narrow can show.
constexpr qsizetype kMostCharactersPerLine = 300;

} // namespace

LineLimitedLabel::LineLimitedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(parent)
    , m_fullText(displayText(boundedText(text, kMostCharactersPerLine * std::max(1, maxLines))))
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(m_fullText);
}

int LineLimitedLabel::heightForWidth(int width) const
{
    // Two line feeds mean three lines; empty text still takes one.
    const qsizetype lines = linesFor(width).count(QLatin1Char('\n')) + 1;
    const QMargins margins = contentsMargins();
    return int(lines) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    // Zero width and one line of height let a layout squeeze the label far below its full text.
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().lineSpacing() + margins.top() + margins.bottom()};
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const QString lines = linesFor(contentsRect().width());
    // A new text can change the size hint and bring another resize, so it is set only when the
    // breaks differ.
    if (lines != text())
        setText(lines);
}

QString LineLimitedLabel::linesFor(int width) const
{
    if (width <= 0)
        return m_fullText;
    QTextLayout layout(m_fullText, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line is given all the remaining text, not only what fits, so that
        // elidedText() sees the overflow and adds the ellipsis. With maxLines 2 this happens once
        // one line is stored.
        if (lines.size() == m_maxLines - 1) {
            lines.append(fontMetrics().elidedText(m_fullText.mid(line.textStart()).simplified(),
                                                  Qt::ElideRight, width));
            break;
        }
        lines.append(m_fullText.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}
