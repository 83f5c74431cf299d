// Placeholder: dialing.
#include "Phone.h"

void Phone::b_Dial_Click(int) {}

void Phone::DialNumber(const QString&) {}
