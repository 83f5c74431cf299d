// The calling window: names the call, times it, takes a note, and logs it on request.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;

class CallingWindow : public QDialog {
    Q_OBJECT

public:
    /// A clock in seconds that only moves forward (tests give their own).
    using Clock = std::function<double()>;

    /// tPhone, tLName and tFName are the main window's boxes: the dialed box is the one whose
    /// font is struck through (the dial marker). The clock defaults to a monotonic one.
    CallingWindow(std::array<QLineEdit*, 2> tPhone, QLineEdit* tLName, QLineEdit* tFName, QWidget* parent = nullptr,
                  Clock clock = {});
};
