// Opening and closing the phone book of a small tool, with its messages on stderr.
#include "tools/ToolPhoneBook.h"

#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

// Frames a command-line tool's work on the phone book: the command line is parsed first, then the
// data file is opened, and a successful open is later matched by a close. Failures become text on
// stderr and an exit code the caller can return as it is, or false from the close. The store
// leaves its result in the shared Status, which is copied before the record manager is stopped.
// Carriage returns inside a message are printed as line breaks.
void ToolMessage(const QString& tool, const QString& text)
{
    QTextStream(stderr) << tool << ": " << QString(text).replace(u'\r', u'\n') << "\n";
}

namespace {

QString Usage(const QCommandLineParser& parser, const char* exitCodes)
{
    return parser.helpText() + QString::fromLatin1(exitCodes);
}

}  // namespace

int ParseToolCommandLine(QCommandLineParser& parser, const QCommandLineOption& help, const QString& tool,
                         const char* exitCodes)
{
    // parse() reports a bad line instead of ending the process as process() would, so the exit
    // code is chosen here. It comes before the help test: an unknown option beside --help is still
    // a usage error.
    if (!parser.parse(QCoreApplication::arguments())) {
        QTextStream(stderr) << tool << ": " << parser.errorText() << "\n\n" << Usage(parser, exitCodes);
        return kExitUsage;
    }
    if (parser.isSet(help)) {
        QTextStream(stdout) << Usage(parser, exitCodes);
        return kExitDone;
    }
    // Outside the range of ToolExit, because kExitDone (0) already means that help was shown and
    // the tool must end.
    return -1;
}

int ToolUsageError(const QCommandLineParser& parser, const QString& tool, const QString& text, const char* exitCodes)
{
    QTextStream(stderr) << tool << ": " << text << "\n\n" << Usage(parser, exitCodes);
    return kExitUsage;
}

int OpenToolPhoneBook(const QString& dir, const QString& tool)
{
    if (!QFileInfo(dir).isDir()) {
        ToolMessage(tool, QStringLiteral("%1 is not a directory.").arg(dir));
        return kExitDataFile;
    }
    SetProgramDir(QDir(dir).absolutePath());
    const QString dataFile = ProgramFile(QStringLiteral("Kro_Phon.dta"));
    if (!QFileInfo(dataFile).isFile()) {
        ToolMessage(tool, QStringLiteral("%1 holds no phone book (no Kro_Phon.dta); kro_phon_new DIR makes one.").arg(dir));
        return kExitDataFile;
    }
    // The open's own numbered notices are replaced by the tool's words for them.
    SetNoticeSink({});
    if (!StartRecordManager()) {
        ToolMessage(tool, QStringLiteral("The record manager could not start (%1).").arg(StatusText(Status)));
        return kExitDataFile;
    }
    if (!OpenDataFile()) {
        // Kept before WBtrvStop, so that the tests and texts below speak of the open, whatever the
        // stop does to Status.
        const short status = Status;
        WBtrvStop();
        if (status == Btr::FileLocked) {
            ToolMessage(tool, QStringLiteral("The phone book in %1 is open in another program (Kro Phone Book, or "
                                             "another tool); close it first.").arg(dir));
            return kExitOpenElsewhere;
        }
        const QString why = status == Btr::NotADataFile   ? QStringLiteral("it is not a data file of Kro Phone Book")
                            : status == Btr::AccessDenied ? QStringLiteral("it or its directory may not be written")
                            : status == Btr::IoError      ? QStringLiteral("it is damaged")
                                                          : QStringLiteral("it could not be opened");
        ToolMessage(tool, QStringLiteral("%1: %2 (%3).").arg(dataFile, why, StatusText(status)));
        return kExitDataFile;
    }
    // Set only once the open has succeeded, so a failed open prints just the message above. The
    // sink outlives this call and therefore holds its own copy of tool.
    SetNoticeSink([tool](const QString& text) { ToolMessage(tool, text); });
    return kExitDone;
}

bool CloseToolPhoneBook(const QString& tool)
{
    CloseDataFile();
    const short status = Status;
    // Runs even when the close failed; the copied status still decides the result.
    WBtrvStop();
    if (status != Btr::Success) {
        ToolMessage(tool, QStringLiteral("The data file could not be closed (%1).").arg(StatusText(status)));
        return false;
    }
    return true;
}
