#pragma once
// Label helpers beside styledLabel(). Texts are plain, since names come from outside.

#include "AccountFreshness.h"
#include "shared/DashboardSnapshot.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QLabel;

// One line that shrinks to `minimumScale` of its size, then elides.
QLabel* oneLineLabel(const QString& text, const QFont& font, const QColor& color,
                     qreal minimumScale = 1);

// Why the server blocks the account, in coral, on one line.
QLabel* blockReasonLabel(const CodexAccountBlock& block, const QFont& font);

// Starts a status line with what is wrong with the account's data (amber), then the server's
// block (coral), which old data may no longer tell truly; false, adding nothing, with neither.
bool addTroubleTo(QHBoxLayout* line, const CodexLimitSnapshot& limits,
                  const AccountFreshness& freshness, const QFont& font, double now);

// "+2": how many windows the view has no room for (object name "moreWindows"); nullptr for none.
QLabel* moreWindowsLabel(qsizetype more, const QFont& font);

// "42%"
QString percentText(qint64 remaining);

// Lines up the baselines of labels added to one row with Qt::AlignBottom.
void alignBaselines(std::initializer_list<QLabel*> labels);
