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
        symbolIcon(QStringLiteral("waveform.path.ecg"), Palette::periwinkle())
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

EmptyLimitView::EmptyLimitView(const QString& message, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyLimitView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addStretch();
    column->addWidget(new WaveformBadge(this), 0, Qt::AlignHCenter);

    QLabel* messageLabel = centredLabel(message, bodyFont(), Palette::textPrimary(), this);
    messageLabel->setObjectName(QStringLiteral("emptyLimitMessage"));
    messageLabel->setWordWrap(true);
    column->addWidget(messageLabel);

    QLabel* hint = centredLabel(QStringLiteral("OPEN METERLY TO SYNC"), tracked(microFont(), 0.7),
                                Palette::textSecondary(), this);
    hint->setObjectName(QStringLiteral("emptyLimitHint"));
    column->addWidget(hint);
    column->addStretch();
}
