/*
 * Builds its rows once, in the constructor, and paints a rounded card behind them. Credits are
 * shown in the order of the list passed in; nothing is sorted here. The dates and the amber
 * decision are fixed when a row is built, while the accessible text is worked out again from the
 * clock on each request. That closure holds the clock by reference, so the clock must outlive the
 * widget.
 */
#include "ResetCreditList.h"

#include "HairlineRule.h"
#include "SymbolView.h"
#include "shared/LocalizedText.h"
#include "shared/UserCalendar.h"
#include "visuals/AccessibleElement.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/RelativeTimeLabel.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Takes the zero-based position of the credit and returns a row owned by the parent. A credit
// without an expiry leaves early with a shorter row.
QWidget* creditRow(qsizetype index, const CodexResetCredit& credit, const icu::Calendar& calendar,
                   const Clock& clock, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("creditRow"));
    const QString expiry = credit.expiresAt ? QStringLiteral("Expires ") +
                                                  completeDateTimeText(*credit.expiresAt, calendar)
                                            : QStringLiteral("No expiration date");
    row->setToolTip(expiry);
    // Two digits are a minimum, not a limit: index 0 gives "01", index 99 gives "100". The cast
    // makes the argument match %lld whatever the width of qsizetype.
    const QString numberText = QString::asprintf("%02lld", static_cast<long long>(index + 1));
    // Texts and expiry are captured by value because the credit reference need not live as long as
    // the row.
    presentAsOneAccessibleElement(row, [numberText, expiry, expiresAt = credit.expiresAt, &clock] {
        QString text = QStringLiteral("Reset credit ") + numberText + QStringLiteral(", ") + expiry;
        if (expiresAt)
            text += QStringLiteral(", ") + relativeTimeText(*expiresAt, clock.now());
        return text;
    });

    QLabel* number = styledLabel(numberText, microFont(), Palette::periwinkle(), row);
    number->setObjectName(QStringLiteral("creditNumber"));

    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(number);
    // The stretch of 1 gives the rule all spare width, which pushes what follows to the right
    // edge.
    line->addWidget(new HairlineRule(row), 1, Qt::AlignVCenter);
    if (!credit.expiresAt) {
        QLabel* none =
            styledLabel(QStringLiteral("NO EXPIRY"), microFont(), Palette::textSecondary(), row);
        none->setObjectName(QStringLiteral("creditNoExpiry"));
        line->addWidget(none);
        return row;
    }
    QLabel* date = styledLabel(abbreviatedDateText(*credit.expiresAt, calendar), captionFont(),
                               Palette::textPrimary(), row);
    date->setObjectName(QStringLiteral("creditDate"));
    auto* relative = new RelativeTimeLabel(QString(), *credit.expiresAt, clock,
                                           RelativeTimeLabel::Updates::Live, row);
    relative->setObjectName(QStringLiteral("creditRelative"));
    relative->setFont(microFont());
    // 72 hours are 259200 seconds: with 71 hours left the difference is 255600 and the row turns
    // amber, with exactly 72 it does not. An expiry in the past gives a negative difference, so it
    // is amber too.
    const bool soon = *credit.expiresAt - clock.now() < ResetCreditList::kSoonSeconds;
    setTextColor(relative, soon ? Palette::amber() : Palette::textSecondary());
    line->addWidget(date);
    line->addWidget(relative);
    return row;
}

} // namespace

ResetCreditList::ResetCreditList(const QList<CodexResetCredit>& credits, qint64 unlistedCount,
                                 const Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("resetCreditList"));

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(styledLabel(QStringLiteral("EXPIRATION QUEUE"), tracked(microFont(), 0.85),
                                   Palette::textSecondary(), this));
    heading->addStretch();
    heading->addWidget(new SymbolView(Symbol::ClockArrow, Palette::textSecondary(), 10, this));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(7);
    column->addLayout(heading);
    const auto calendar = currentCalendar();
    for (qsizetype i = 0; i < credits.size(); ++i)
        column->addWidget(creditRow(i, credits.at(i), *calendar, clock, this));
    // The number itself is not shown; 1 or 5 unlisted credits give the same single line.
    if (unlistedCount > 0) {
        QLabel* unlisted = styledLabel(QStringLiteral("Expiry dates unavailable"), captionFont(),
                                       Palette::textSecondary(), this);
        unlisted->setObjectName(QStringLiteral("creditsUnlisted"));
        column->addWidget(unlisted);
    }
}

void ResetCreditList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 0.7 stroke, so the edge is not cut off: in a widget 200 wide the
    // path runs from 0.35 to 199.65 and its stroke from 0 to 200.
    const QPainterPath shape =
        continuousRoundedRect(QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35), 11);
    painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.12f));
    strokePath(painter, shape, Palette::hairline(), 0.7);
}
