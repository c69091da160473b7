#include "AccountWidgetHeader.h"

#include "WidgetLabels.h"
#include "WidgetShapes.h"
#include "visuals/CodexAccountGlyph.h"
#include "visuals/Fonts.h"
#include "visuals/Palette.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

// The glyph's width and the row's spacing: the e-mail and the block's reason start under the name.
constexpr int kEmailIndent = 34;
// The platform's caption-2 size, which the warning symbol follows.
constexpr int kWarningSymbolSize = 10;
// What a long name keeps beside a plan or a count, which would otherwise crowd it out.
constexpr int kNameMinimumWidth = 48;

} // namespace

AccountWidgetHeader::AccountWidgetHeader(const CodexAccountSnapshot& account, bool compact,
                                         QWidget* glowHost)
{
    setObjectName(QStringLiteral("accountWidgetHeader"));
    setContentsMargins(0, 0, 0, 0);
    setSpacing(2);

    auto* row = new QHBoxLayout;
    row->setSpacing(7);
    row->addWidget(new CodexAccountGlyph(compact ? 22 : 27, nullptr, glowHost));
    QLabel* name = oneLineLabel(account.displayName(), compact ? bodyFont() : titleFont(),
                                Palette::textPrimary());
    name->setObjectName(QStringLiteral("accountName"));
    name->setMinimumWidth(std::min(name->sizeHint().width(), kNameMinimumWidth));
    row->addWidget(name);
    if (account.errorMessage) {
        auto* warning = new SymbolView(Symbol::WarningFilled, Palette::amber(), kWarningSymbolSize);
        warning->setObjectName(QStringLiteral("accountWarning"));
        row->addWidget(warning);
    }
    row->addStretch();
    addLayout(row);

    // A compact header has no height to spare: its view says it where it has room.
    if (!compact && account.limits && account.limits->blocked) {
        QLabel* blocked = blockReasonLabel(*account.limits->blocked, microFont());
        blocked->setContentsMargins(kEmailIndent, 0, 0, 0);
        addWidget(blocked);
    }

    if (!compact && account.email && *account.email != account.displayName()) {
        QLabel* email = oneLineLabel(*account.email, microFont(), Palette::textSecondary());
        email->setObjectName(QStringLiteral("accountEmail"));
        email->setContentsMargins(kEmailIndent, 0, 0, 0);
        addWidget(email);
    }
}
