#pragma once
// An account's reset credits in expiry order: numbered rows 01, 02, … with each credit's expiry
// date and a live relative time, amber when the credit expires within 72 hours (or has expired).
// Each row ("creditRow") carries a tooltip with the full expiry date and time, and is one element
// to a screen reader: "Reset credit 01, Expires …, in 2 days". Credits the server counted without
// listing them follow as one line "Expiry dates unavailable" ("creditsUnlisted").
//
// Row children: "creditNumber", then "creditNoExpiry", or "creditDate" and "creditRelative".

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class ResetCreditList : public QWidget {
    Q_OBJECT
public:
    // Credits expiring sooner than this are shown in amber.
    static constexpr double kSoonSeconds = 72 * 3600;

    ResetCreditList(const QList<CodexResetCredit>& credits, qint64 unlistedCount,
                    const Clock& clock, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
