#pragma once
// The medium widget for one account: its header and credit badge on the left, its first two
// windows as rings, and the next reset credit's expiry on the right, or under the account when
// the rings would not keep the width their texts need.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

class SingleAccountMediumView final : public QWidget {
    Q_OBJECT
public:
    // Limits older than this are flagged in amber.
    static constexpr double kStaleAfter = 1800;

    SingleAccountMediumView(const CodexAccountSnapshot& account, const Clock& clock,
                            QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeNextCredit(bool beside);

    QHBoxLayout* m_row = nullptr;
    QWidget* m_accountColumn = nullptr;
    QWidget* m_nextCreditRule = nullptr;
    QWidget* m_nextCredit = nullptr;
    std::optional<bool> m_nextCreditBeside;
    int m_ringsMinimumWidth = 0;
};
