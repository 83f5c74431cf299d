// Start-up: the display and the phone book's directory before anything else, the record
// manager and the data file before any window, then the main window.
#pragma once

#include <QStringList>

/// The line printed to stderr when there is no graphical display to show the windows on.
inline constexpr char kNoDisplayText[] = "KRO_PHON needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set).";

/// Whether the windows have somewhere to go: DISPLAY or WAYLAND_DISPLAY is set, or
/// QT_QPA_PLATFORM names a platform that needs neither (offscreen, for one). Without that,
/// Qt would end the program with an abort. Reads the environment only, so it may be asked
/// before the QApplication exists.
bool HasGraphicalDisplay();

/// Runs the program in the running QApplication on arguments, the command line after the
/// program's name (Qt's own options taken out): nothing, or one tel: link, whose number is
/// shown and dialed once the window is up (Phone::OpenTelLink). When a program has this phone
/// book open already, the link, or a wish to be seen, goes to it (HandToRunningInstance) and
/// this one ends with 0 at once. Ends with 1 before any window is shown when KRO_PHON_DIR
/// names no directory, the arguments are more than one or no good tel: link, the record
/// manager does not start or the data file cannot be opened, each with its message.
int Main(const QStringList& arguments = {});
