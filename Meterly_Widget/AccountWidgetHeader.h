#pragma once
// An account's glyph and name, the warning triangle after a failed refresh, and (full size only)
// why the server blocks it, in coral, and the e-mail beneath when it says something the name does
// not.
//
// A layout rather than a widget: the glyph's glow then reaches past the header's tight bounds
// into the surrounding card.

#include "shared/DashboardSnapshot.h"

#include <QVBoxLayout>

class AccountWidgetHeader final : public QVBoxLayout {
public:
    // `glowHost`: where the glyph's glow is drawn when the header sits in a tight column.
    AccountWidgetHeader(const CodexAccountSnapshot& account, bool compact,
                        QWidget* glowHost = nullptr);
};
