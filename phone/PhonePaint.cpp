// Placeholder: the main window's frames.
#include "Phone.h"

void Phone::Form_Paint() {}
