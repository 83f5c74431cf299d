// Starting the help viewer, a separate program beside the executable.
#pragma once

#include <QString>

/// The help file: KRO_PHON.HLP in the executable's directory (any spelling of the name),
/// wherever the phone book lives.
QString HelpFilePath();

/// The help viewer: WinHelp in the executable's directory.
QString HelpViewerPath();

/// Starts the help viewer on the help file, at topic when it is not 0, in the executable's
/// directory. The viewer is started from an argument vector, never through a shell, and is
/// not waited for. Returns false when it could not be started.
bool StartHelpViewer(int topic = 0);

/// The message shown when the viewer could not be started.
QString HelpViewerMissingText();
