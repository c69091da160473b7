/*
 * Ties the widget's parts together for the host. One clock goes to the provider, both week intents
 * and each view, and the host gets pointers to intents that this object owns, so they are valid
 * only as long as it lives.
 */
#include "MeterlyWidget.h"

#include "MeterlyWidgetView.h"
#include "visuals/CodexAuroraBackground.h"

MeterlyWidget::MeterlyWidget(const Clock& clock)
    : m_clock(clock)
    , m_provider(clock)
    , m_previousWeek(clock)
    , m_nextWeek(clock)
{
}

WidgetConfiguration MeterlyWidget::configuration() const
{
    return {kind,
            QStringLiteral("Meterly"),
            QStringLiteral("See Codex limits and reset-credit expirations across your configured "
                           "accounts."),
            {WidgetFamily::Small, WidgetFamily::Medium, WidgetFamily::Large}};
}

QList<const WidgetIntent*> MeterlyWidget::intents() const
{
    return {&m_previousWeek, &m_nextWeek};
}

QWidget* MeterlyWidget::createContainerBackground(QWidget* parent) const
{
    return new CodexAuroraBackground(parent);
}

QWidget* MeterlyWidget::createView(const WidgetEntry& entry, WidgetFamily family,
                                   QWidget* parent) const
{
    // The host hands back the entries this widget's provider built.
    const auto* limitEntry = dynamic_cast<const LimitEntry*>(&entry);
    // An entry of another type is replaced by one with the same date and no dashboard, so the view
    // shows its waiting state.
    const LimitEntry waiting(entry.displayDate(), std::nullopt, 0);
    return new MeterlyWidgetView(family, limitEntry ? *limitEntry : waiting, std::nullopt, m_clock,
                                 parent);
}
