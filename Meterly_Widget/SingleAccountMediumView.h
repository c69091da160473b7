#pragma once
// The medium widget for one account: its header, credit badge and the age of its data on the
// left, its two windows with the least left as rings and how many more it has, and the next reset
// credit's expiry on the right, or under the account when the rings would not keep the width
// their texts need.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

class SingleAccountMediumView final : public QWidget {
    Q_OBJECT
public:
    SingleAccountMediumView(const CodexAccountSnapshot& account,
                            const CodexDashboardSnapshot& dashboard, const Clock& clock,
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
    int m_ringsWholeTextWidth = 0;
};
