/*
 * Lays out the footer's three buttons and turns their clicks into signals; it starts no sync and
 * quits nothing itself. The owner reports progress back through setRefreshing(), which sets the
 * sync button's caption and whether it can be clicked. CapsuleButton measures and paints itself
 * from one set of constants, so its size hint and its drawing agree.
 */
#include "PanelFooter.h"

#include "CodexTextButtonStyle.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/SymbolIcon.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {

// An icon and a caption on an indigo capsule, without the platform's button chrome.
class CapsuleButton final : public QAbstractButton {
public:
    CapsuleButton(Symbol symbol, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setFont(captionFont());
        setCursor(Qt::PointingHandCursor);
        // Fixed in both directions, the button keeps to its size hint, and the row's stretch takes
        // the spare width.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // A caption 40 px wide in a font 16 px high gives 11 + 12 + 5 + 40 + 11 = 79 by 7 + 16 + 7
        // = 30.
        const QFontMetrics metrics(font());
        return {kPaddingX + kSymbol + kGap + metrics.horizontalAdvance(text()) + kPaddingX,
                kPaddingY + std::max(kSymbol, metrics.height()) + kPaddingY};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.6);
        const QPainterPath capsule = capsulePath(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4));
        painter.fillPath(capsule, withOpacity(Palette::indigo(), isDown() ? 0.34 : 0.22));
        strokePath(painter, capsule, withOpacity(Palette::periwinkle(), 0.28), 0.8);
        // The stronger outline goes over the normal border, and is left out while the button is
        // pressed.
        if (hasFocus() && !isDown())
            strokePath(painter, capsule, withOpacity(Palette::periwinkle(), 0.6), 1);

        const QRect symbol(kPaddingX, (height() - kSymbol) / 2, kSymbol, kSymbol);
        symbolIcon(m_symbol, Palette::textPrimary()).paint(&painter, symbol);
        painter.setPen(Palette::textPrimary());
        // QRect::right() is the last pixel inside, 11 + 12 - 1 = 22, hence the + 1: the caption
        // starts at 28, as sizeHint() counts it.
        painter.drawText(QRect(symbol.right() + 1 + kGap, 0, width(), height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    static constexpr int kPaddingX = 11;
    static constexpr int kPaddingY = 7;
    static constexpr int kSymbol = 12;
    static constexpr int kGap = 5;

    Symbol m_symbol;
};

} // namespace

PanelFooter::PanelFooter(QWidget* parent)
    : QWidget(parent)
    , m_sync(new CapsuleButton(Symbol::CirclingArrows, this))
{
    setObjectName(QStringLiteral("panelFooter"));
    m_sync->setObjectName(QStringLiteral("syncButton"));
    QPushButton* accounts = codexTextButton(QStringLiteral("Accounts"), this);
    accounts->setObjectName(QStringLiteral("accountsButton"));
    QPushButton* quit = codexTextButton(QStringLiteral("Quit"), this);
    quit->setObjectName(QStringLiteral("quitButton"));

    connect(m_sync, &QAbstractButton::clicked, this, &PanelFooter::syncRequested);
    connect(accounts, &QPushButton::clicked, this, &PanelFooter::accountsRequested);
    connect(quit, &QPushButton::clicked, this, &PanelFooter::quitRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_sync);
    row->addStretch();
    row->addWidget(accounts);
    row->addWidget(quit);
    // The sync button has no caption until this call.
    setRefreshing(false);
}

void PanelFooter::setRefreshing(bool refreshing)
{
    m_sync->setText(refreshing ? QStringLiteral("Syncing\u2026") : QStringLiteral("Sync all"));
    // Disabled, the button cannot ask for a second sync while one runs, and it paints at 0.6
    // opacity.
    m_sync->setEnabled(!refreshing);
    // The captions differ in width, so the row has to measure the button again.
    m_sync->updateGeometry();
}
