// The phone book a small tool works on: opened for the tool alone, with messages on stderr
// and the exit codes the import and export tools share.
#pragma once

#include <QString>

class QCommandLineOption;
class QCommandLineParser;

/// The exit codes of kro_phon_import and kro_phon_export.
enum ToolExit {
    kExitDone = 0,
    kExitUsage = 1,       // a wrong command line
    kExitFile = 2,        // a file could not be read or written; nothing imported because of an error
    kExitOpenElsewhere = 3,
    kExitDataFile = 4,    // DIR holds no phone book, or its data file could not be opened or is damaged
    kExitLeftOut = 5,     // the export was written whole but for what its format cannot hold (told on stderr)
};

/// Opens the phone book in dir for the tool named tool: dir becomes the program directory,
/// the record manager starts and the data file is opened into PosBlock; the store's notices
/// go to stderr from now on. Returns kExitDone, or the exit code after printing why not: a
/// dir without data file, a data file open in another program, one that is damaged or no
/// data file of this program.
int OpenToolPhoneBook(const QString& dir, const QString& tool);

/// Closes the data file and stops the record manager. Returns false after printing why when
/// the close failed.
bool CloseToolPhoneBook(const QString& tool);

/// Parses the tool's command line with parser, whose options include help. For help, prints
/// the help with exitCodes after it on stdout; for a line the parser refuses, the error and
/// the usage on stderr. Returns -1 when the tool goes on, else the exit code to end with.
int ParseToolCommandLine(QCommandLineParser& parser, const QCommandLineOption& help, const QString& tool,
                         const char* exitCodes);

/// Prints "tool: text", an empty line and the usage (the help with exitCodes after it) on
/// stderr, for a command line the tool itself refuses. Returns kExitUsage.
int ToolUsageError(const QCommandLineParser& parser, const QString& tool, const QString& text, const char* exitCodes);

/// Prints "tool: text" on stderr.
void ToolMessage(const QString& tool, const QString& text);
