// kro_phon_import DIR FILE... [--replace|--skip] [--dry-run] [--report FILE] [--columns MAP]:
// takes the contacts of vCard and CSV files into the phone book in DIR, all or nothing, and
// files them in its lists.
#include "exchange/CsvColumns.h"
#include "exchange/Interchange.h"
#include "exchange/PhoneBookTransfer.h"
#include "store/NameLists.h"
#include "store/Store.h"
#include "store/WholeFile.h"
#include "tools/ToolPhoneBook.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Runs one import from start to end: the command line is checked, the files are read and parsed
// into contacts in memory, and only then is the phone book opened. The name lists are loaded, and
// rebuilt when they lag behind the data file, before PhoneBookTransfer::Import gets the contacts
// and the lists together. Its report decides the rest: on success the lists are saved, the book is
// closed and the report goes to stdout; on failure the book is closed and the report goes to
// stderr. Once the book is open, each way out passes through CloseToolPhoneBook.
const QString kTool = QStringLiteral("kro_phon_import");

// Printed after the parser's help, both for --help and for usage errors. The numbers repeat
// ToolExit by hand, so a code changed there has to be changed here too.
const char kExitCodes[] =
    "An import is all or nothing: when anything goes wrong, the phone book stays as it was.\n"
    "A contact whose last and first name an entry has already (or one before it in the files)\n"
    "is merged into it: the entry's empty fields are filled, and what its card lacks (another\n"
    "mobile, another e-mail) is added; with --replace it replaces the entry, with --skip it is\n"
    "skipped. A contact of another person whose name is the same in the phone book's letters\n"
    "(Petrov Petr written in Latin and in Cyrillic) is taken under a first name told apart,\n"
    "\"Petr (2)\". --report FILE writes the whole report to FILE (replaced whole), every list\n"
    "uncut, once the import has run; standard output shows each list's first 50 lines.\n"
    "Exit codes: 0 done, 1 wrong command line, 2 a file could not be read, nothing was imported\n"
    "because of an error, or the lists or the report could not be written, 3 the phone book is\n"
    "open in another program, 4 DIR holds no phone book or its data file could not be opened.\n";

}  // namespace

// Until the import has succeeded, a step that fails for good returns its code at once. After that
// the remaining steps all run, and exit keeps the code of the first one that failed.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Takes the contacts of vCard (2.1, 3.0, 4.0) and CSV files (Thunderbird, Google, Outlook in\n"
        "English, German, French, Spanish, Italian, Dutch, Portuguese, or any columns --columns\n"
        "names) into the phone book in DIR, and prints what it did."));
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The phone book's directory."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The files to import."), QStringLiteral("FILE..."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption replace(QStringLiteral("replace"),
                                     QStringLiteral("A contact replaces the entry of its person, record and card."));
    const QCommandLineOption skip(QStringLiteral("skip"),
                                  QStringLiteral("A contact whose person has an entry is skipped."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Prints what the import would do and changes nothing."));
    const QCommandLineOption reportFile(QStringLiteral("report"),
                                        QStringLiteral("Writes the whole report to FILE (replaced whole)."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption columns(
        QStringLiteral("columns"),
        QStringLiteral("The column of the CSV files for each field, by the names on their first line: "
                       "last=Nachname,first=Vorname,phone1=Telefon (fields: last, first, company, business, home, "
                       "class, phone1, phone2, fax, email, notes; a column name with a comma in double quotes). "
                       "The other columns go to the notes under their names."),
        QStringLiteral("MAP"));
    parser.addOptions({help, replace, skip, dryRun, reportFile, columns});

    if (const int exit = ParseToolCommandLine(parser, help, kTool, kExitCodes); exit >= 0)
        return exit;
    QStringList args = parser.positionalArguments();
    if (args.size() < 2) {
        return ToolUsageError(parser, kTool, QStringLiteral("expected DIR and at least one FILE."), kExitCodes);
    }
    if (parser.isSet(replace) && parser.isSet(skip))
        return ToolUsageError(parser, kTool, QStringLiteral("--replace and --skip exclude each other."), kExitCodes);
    // An empty value, as in --report "", still counts as set. It is refused here, before anything
    // is imported, rather than when the report is due at the end.
    if (parser.isSet(reportFile) && parser.value(reportFile).isEmpty())
        return ToolUsageError(parser, kTool, QStringLiteral("expected a FILE after --report."), kExitCodes);
    // Taking DIR off the front leaves only the files in args, which the reading loop below relies
    // on.
    const QString dir = args.takeFirst();
    ReadOptions readOptions;
    if (parser.isSet(columns)) {
        QString error;
        // A bad map is a usage error with the parser's own text, found before any file is read.
        if (!Csv::ParseColumns(parser.value(columns), &readOptions.csvColumns, &error))
            return ToolUsageError(parser, kTool, error, kExitCodes);
    }

    // The files are read before the phone book is opened: a file that cannot be read changes
    // nothing, and the phone book is held for the import only.
    QList<PhoneBookTransfer::ReadFile> files;
    // The contacts of all the files stay in memory until the import has run. The first unreadable
    // file ends the tool, even if earlier ones were read; the phone book is not open yet, so there
    // is nothing to close.
    for (const QString& path : args) {
        QByteArray bytes;
        QString error;
        if (!ReadWholeFile(path, &bytes, &error)) {
            ToolMessage(kTool, QStringLiteral("Cannot read %1: %2; nothing was imported.").arg(path, error));
            return kExitFile;
        }
        const QString name = QFileInfo(path).fileName();
        files.append({name, Interchange::ReadContacts(bytes, name, readOptions)});
    }

    if (const int opened = OpenToolPhoneBook(dir, kTool); opened != kExitDone)
        return opened;
    NameLists lists;
    QString error;
    // Only a warning: the run goes on with the lists as they are after the failed load.
    if (!lists.LoadLists(&error))
        ToolMessage(kTool, QStringLiteral("A list file could not be read; it is left as it is and rebuilt by the "
                                          "program's Reindex:\n") + error);
    // Lists that missed changes of the data file are rebuilt first, as the program does at its
    // start, so that the import files its entries among lists that hold every entry.
    if (!parser.isSet(dryRun) && lists.BehindDataFile()) {
        // A dry run never gets here, since a rebuild would be a change. A rebuild that stops short
        // ends the tool before Import is called, so no contact is filed among incomplete lists.
        if (const NameLists::Rebuilt rebuilt = lists.RebuildLists(NameLists::NewClasses::Headed); !rebuilt.Complete()) {
            ToolMessage(kTool, rebuilt.StoppedText() + QStringLiteral("\nNothing was imported."));
            CloseToolPhoneBook(kTool);
            return kExitDataFile;
        }
    }
    PhoneBookTransfer::ImportOptions options;
    // Merge is what happens when neither option is given. Both together were refused above, so the
    // order of these two tests does not matter.
    options.duplicates = parser.isSet(replace) ? PhoneBookTransfer::Duplicates::Replace
                         : parser.isSet(skip)  ? PhoneBookTransfer::Duplicates::Skip
                                               : PhoneBookTransfer::Duplicates::Merge;
    options.dryRun = parser.isSet(dryRun);
    // The lists are passed in memory and saved only by SaveLists below, a step that a failed
    // import and a dry run do not reach.
    const PhoneBookTransfer::ImportReport report = PhoneBookTransfer::Import(files, lists, options);
    // The contacts are in the data file now, or nothing is: freed here on several threads,
    // rather than in this one at the end.
    for (PhoneBookTransfer::ReadFile& file : files)
        Interchange::FreeContacts(&file.read);
    // The whole report, also of an import given up: a script that asked for it finds it in
    // place of an earlier one.
    const auto writeReport = [&] {
        // No report asked for counts as success, so the exit code is left alone.
        if (!parser.isSet(reportFile))
            return true;
        QString reason;
        // Text(-1) gives every list uncut, while the plain Text() used for the standard streams
        // shortens them.
        if (ReplaceWholeFile(parser.value(reportFile), report.Text(-1).toUtf8(), &reason))
            return true;
        ToolMessage(kTool, QStringLiteral("The report could not be written to %1: %2").arg(parser.value(reportFile), reason));
        return false;
    };
    // The lists are not saved here. The results of the close and of writeReport are ignored: each
    // prints its own message, and the exit code stays kExitFile for the failed import.
    if (!report.ok) {
        CloseToolPhoneBook(kTool);
        QTextStream(stderr) << kTool << ": " << report.Text();
        writeReport();
        return kExitFile;
    }
    int exit = kExitDone;
    // A failure here does not end the run, because the phone book must still be closed and the
    // report given.
    if (!options.dryRun && !lists.SaveLists(&error)) {
        ToolMessage(kTool, QStringLiteral("The contacts are in the data file, but the lists could not be written:\n")
                               + error
                               + QStringLiteral("\nThe program rebuilds them from the data file at its next start."));
        exit = kExitFile;
    }
    // The close stands first in the condition so that it runs whatever exit holds. An earlier code
    // wins: if the lists could not be written (2) and the close fails as well, the tool still ends
    // with 2, not 4.
    if (!CloseToolPhoneBook(kTool) && exit == kExitDone)
        exit = kExitDataFile;
    // Printed even when saving the lists or closing failed, as the report tells what the import
    // itself did.
    QTextStream(stdout) << report.Text();
    // Again the call comes first, so the report file is attempted after an earlier failure too:
    // with exit at 4 from the close, a report that cannot be written prints its message and leaves
    // the 4.
    if (!writeReport() && exit == kExitDone)
        exit = kExitFile;
    return exit;
}
