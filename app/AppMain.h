// Start-up: the record manager and the data file before any window, then the main window.
#pragma once

/// Runs the program in the running QApplication; returns its exit code. Ends before any
/// window is shown when the record manager does not start or the data file cannot be opened.
int Main();
