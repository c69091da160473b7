#pragma once
// A spin box or picker in a scrolling form that the wheel changes only once it has the focus: a
// wheel turned on the way down the form scrolls the form instead of changing, and saving, a value.

class QWidget;

void takeWheelOnlyWhenFocused(QWidget* control);
