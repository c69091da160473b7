#pragma once
// Gives a plain container the role a screen reader introduces it by ("panel", "list"), where Qt
// would call it a "filler" that readers skip or speak as nothing.

#include <QAccessible>

class QWidget;

void setAccessibleRole(QWidget* widget, QAccessible::Role role);
