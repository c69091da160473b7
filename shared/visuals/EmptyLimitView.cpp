/*
 * Shows a centred message with a badge above it and an optional hint below, and gives up content
 * as the height shrinks. Each resize runs fitToHeight(), which decides on the badge and then cuts
 * the message if it must. The full text stays in m_message, because the label may hold only a
 * shortened copy, so a larger size brings it back. The hint's height is set aside first, both here
 * and in the minimum size.
 */
#include "EmptyLimitView.h"

#include "Fonts.h"
#include "Painting.h"
#include "Palette.h"
#include "SymbolIcon.h"
#include "TextStyle.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A 48-point indigo disc with the waveform symbol.
class WaveformBadge final : public QWidget {
public:
    explicit WaveformBadge(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Palette::indigo(), 0.16));
        painter.drawEllipse(rect());
        constexpr int symbolSize = 22;
        symbolIcon(Symbol::Waveform, Palette::periwinkle())
            .paint(&painter, QRect((width() - symbolSize) / 2, (height() - symbolSize) / 2,
                                   symbolSize, symbolSize));
    }
};

QLabel* centredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = styledLabel(text, font, color, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

namespace {

// Used by the layout and by the height sums, which have to agree for the fitting to be right.
constexpr int kSpacing = 10;

// The height `text` takes in `width`, measured as the label wraps it.
int wrappedHeight(const QString& text, const QFontMetrics& metrics, int width)
{
    // The height is practically unlimited, so only the width decides how the text wraps.
    return metrics
        .boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::AlignCenter | Qt::TextWordWrap, text)
        .height();
}

} // namespace

EmptyLimitView::EmptyLimitView(const QString& message, std::optional<QString> hint, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
    , m_badge(new WaveformBadge(this))
    , m_messageLabel(centredLabel(message, bodyFont(), Palette::textPrimary(), this))
    , m_hint(hint ? centredLabel(*hint, tracked(microFont(), 0.7), Palette::textSecondary(), this)
                  : nullptr)
{
    setObjectName(QStringLiteral("emptyLimitView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    // With its twin at the end, this stretch keeps the group centred vertically.
    column->addStretch();
    column->addWidget(m_badge, 0, Qt::AlignHCenter);

    m_messageLabel->setObjectName(QStringLiteral("emptyLimitMessage"));
    m_messageLabel->setWordWrap(true);
    column->addWidget(m_messageLabel);

    if (m_hint) {
        m_hint->setObjectName(QStringLiteral("emptyLimitHint"));
        column->addWidget(m_hint);
    }
    column->addStretch();
}

int EmptyLimitView::hintHeight() const
{
    // Counts the gap above the hint too: a hint 12 high takes 22, and no hint takes 0.
    return m_hint ? kSpacing + m_hint->sizeHint().height() : 0;
}

QSize EmptyLimitView::minimumSizeHint() const
{
    // The width of 0 lets a layout make the view as narrow as it likes, whatever the message's
    // length.
    return {0, m_messageLabel->fontMetrics().height() + hintHeight()};
}

void EmptyLimitView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitToHeight(contentsRect().width(), contentsRect().height());
    // The layout already ran for this size with the badge and text as they were. Not while this
    // is a window of its own: that would fix its minimum size at the layout's.
    if (!isWindow())
        layout()->activate();
}

void EmptyLimitView::fitToHeight(int width, int height)
{
    // What is left for badge and message: a height of 100 with a 12 high hint leaves 78.
    const int forMessage = height - hintHeight();
    const auto fits = [&](const QString& text, int extra) {
        return wrappedHeight(text, m_messageLabel->fontMetrics(), width) + extra <= forMessage;
    };
    // Tested with the full message, so the badge shows only when no text has to be cut. Its size
    // is fixed, so height() is right even while it is hidden.
    m_badge->setVisible(fits(m_message, m_badge->height() + kSpacing));

    // The longest start of the message that fits with an ellipsis.
    QString shown = m_message;
    if (!fits(m_message, 0)) {
        // Binary search for the number of characters to keep. The middle is rounded up so that
        // each pass narrows the range: low 4 and high 5 give 5, whereas rounding down would give 4
        // and, if that fits, repeat for ever.
        qsizetype low = 0;
        qsizetype high = m_message.size();
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (fits(m_message.left(middle).trimmed() + QChar(0x2026), 0))
                low = middle;
            else
                high = middle - 1;
        }
        // If not even one character fits, low is 0 and the ellipsis stands alone.
        shown = m_message.left(low).trimmed() + QChar(0x2026);
    }
    // Compared with the label's text and not m_message, as the label may still hold an earlier
    // cut.
    if (shown != m_messageLabel->text())
        m_messageLabel->setText(shown);
}
