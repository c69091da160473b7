/*
 * Lays out one limit window as a column: title and percentage, track, then the optional reset and
 * run-out lines. Everything is built once in the constructor, with a single remaining percentage
 * feeding the number, its colour, the track and the spoken text. The reset line is live, while the
 * run-out line keeps the text it was built with. The accessible text comes from a callback that
 * reads the clock each time it runs.
 */
#include "MenuLimitMetric.h"

#include "shared/LocalizedText.h"
#include "shared/OutsideText.h"
#include "visuals/AccessibleElement.h"
#include "visuals/CodexLimitTrack.h"
#include "visuals/Fonts.h"
#include "visuals/LimitTone.h"
#include "visuals/Palette.h"
#include "visuals/RelativeTimeLabel.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MenuLimitMetric::MenuLimitMetric(const CodexLimitWindow& window, const Clock& clock,
                                 QWidget* parent, std::optional<double> runsOutAt)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("menuLimitMetric"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const qint64 remaining = remainingPercent(window);

    // A long title ("GPT-5.3-CODEX-SPARK · WEEKLY") wraps beside the percentage rather than lose
    // which window it names.
    QLabel* title = styledLabel(oneLineText(window.title.toUpper()), tracked(microFont(), 0.85),
                                Palette::textSecondary(), this);
    title->setObjectName(QStringLiteral("limitTitle"));
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title->setWordWrap(true);

    QLabel* percent = styledLabel(QString::number(remaining) + QLatin1Char('%'),
                                  codexFont(27, QFont::DemiBold), limitTone(remaining).tone, this);
    percent->setObjectName(QStringLiteral("limitPercent"));

    // Both texts sit on the bottom of the row; lifting the small title by the difference of the
    // descents puts the two on one baseline.
    const int lift =
        QFontMetrics(percent->font()).descent() - QFontMetrics(title->font()).descent();
    // With descents of 6 for the percentage and 2 for the title, the title gets a bottom margin of
    // 4. A negative difference is cut to 0, which leaves the title on the bottom of the row.
    title->setContentsMargins(0, 0, 0, std::max(0, lift));

    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    // The title takes the spare width, which pushes the percentage to the far edge.
    heading->addWidget(title, 1, Qt::AlignBottom);
    heading->addWidget(percent, 0, Qt::AlignBottom);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(heading);
    column->addWidget(new CodexLimitTrack(remaining, 6, this));
    if (window.resetsAt) {
        auto* resets = new RelativeTimeLabel(QStringLiteral("RESETS "), *window.resetsAt, clock,
                                             RelativeTimeLabel::Updates::Live, this);
        resets->setObjectName(QStringLiteral("limitResets"));
        resets->setFont(tracked(microFont(), 0.4));
        setTextColor(resets, Palette::textSecondary());
        column->addWidget(resets);
    }
    if (runsOutAt) {
        // Wraps rather than shrinks: the whole warning stays readable in a narrow column.
        QLabel* runsOut =
            styledLabel(QStringLiteral("Runs out at %1 at this pace")
                            .arg(timeOfDayText(*runsOutAt, clock.now(), *currentCalendar())),
                        microFont(), Palette::amber(), this);
        runsOut->setObjectName(QStringLiteral("limitRunsOut"));
        runsOut->setWordWrap(true);
        column->addWidget(runsOut);
    }

    // The callback copies the fields it needs, so it does not depend on `window` lasting beyond
    // the constructor; the clock is held by reference and must outlive every call. It uses the
    // title as given, not the upper-case form on screen.
    presentAsOneAccessibleElement(
        this, [title = window.title, remaining, resetsAt = window.resetsAt, runsOutAt, &clock] {
            QString text = title + QStringLiteral(", ") + QString::number(remaining) +
                           QStringLiteral(" percent remaining");
            if (resetsAt)
                text += QStringLiteral(", resets ") + relativeTimeText(*resetsAt, clock.now());
            if (runsOutAt)
                text += QStringLiteral(", runs out at %1 at this pace")
                            .arg(timeOfDayText(*runsOutAt, clock.now(), *currentCalendar()));
            return text;
        });
}
