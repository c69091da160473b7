#pragma once
// A label reading `prefix` + relativeTimeText(instant, now), e.g. "SYNCED 3 min. ago".
// Live labels rewrite themselves when the phrase changes, while they are visible: one shared
// CLOCK_BOOTTIME timer serves every visible live label and sleeps when none is shown. Fixed
// labels keep the text of the moment they were built (the widget draws one entry at a time).

#include "shared/Instant.h"

#include <QLabel>

class RelativeTimeLabel : public QLabel {
    Q_OBJECT
public:
    enum class Updates { Live, Fixed };

    RelativeTimeLabel(const QString& prefix, double instant, const Clock& clock, Updates updates,
                      QWidget* parent = nullptr);
    ~RelativeTimeLabel() override;

    // Whether the label is waiting for its phrase to change (live and visible).
    bool isTicking() const;

    // Rewrites the text for the clock's now and, while ticking, waits for the next change.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_prefix;
    double m_instant;
    const Clock& m_clock;
    bool m_live;
};
