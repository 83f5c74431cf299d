// Placeholder.
#include "CallingWindow.h"

CallingWindow::CallingWindow(std::array<QLineEdit*, 2>, QLineEdit*, QLineEdit*, QWidget* parent, Clock)
    : QDialog(parent)
{
}
