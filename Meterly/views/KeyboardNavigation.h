#pragma once
// Keyboard paths shared by the panel and the settings window: Tab and Shift+Tab in the order the
// eye reads the window (rows top to bottom, each row left to right), whatever order its widgets
// were made in; Enter and Return press the focused button as Space does.

class QKeyEvent;
class QWidget;

// Moves the focus to the next (or previous) control under `root` in reading order, wrapping
// around. False when `root` has no control that takes the focus by Tab.
bool focusNextControlInReadingOrder(QWidget* root, bool forward);

// Presses the focused button under `root` for Enter and Return; true when it did.
bool pressFocusedButton(QWidget* root, const QKeyEvent* event);
