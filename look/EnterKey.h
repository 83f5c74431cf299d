// Enter on a focused button presses it, in every window of the program.
#pragma once

class QPushButton;

/// Makes Enter (the main key or the keypad's) press button while it has the focus. The
/// buttons are no default buttons, so Enter in a text box of the same window presses none
/// of them; a held key presses once.
void PressOnEnter(QPushButton* button);
