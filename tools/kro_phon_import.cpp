// kro_phon_import DIR FILE... [--replace] [--dry-run] [--columns MAP]: takes the contacts of
// vCard and CSV files into the phone book in DIR, all or nothing, and files them in its lists.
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

const QString kTool = QStringLiteral("kro_phon_import");

const char kExitCodes[] =
    "An import is all or nothing: when anything goes wrong, the phone book stays as it was.\n"
    "A contact whose last and first name an entry has already is skipped (with --replace it\n"
    "replaces the entry); a second one of the same name in the files is always skipped.\n"
    "Exit codes: 0 done, 1 wrong command line, 2 a file could not be read, nothing was imported\n"
    "because of an error, or the lists could not be written, 3 the phone book is open in another\n"
    "program, 4 DIR holds no phone book or its data file could not be opened.\n";

}  // namespace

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
                                     QStringLiteral("A contact replaces the entry of the same name."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Prints what the import would do and changes nothing."));
    const QCommandLineOption columns(
        QStringLiteral("columns"),
        QStringLiteral("The column of the CSV files for each field, by the names on their first line: "
                       "last=Nachname,first=Vorname,phone1=Telefon (fields: last, first, company, business, home, "
                       "class, phone1, phone2, fax, email, notes; a column name with a comma in double quotes). "
                       "The other columns go to the notes under their names."),
        QStringLiteral("MAP"));
    parser.addOptions({help, replace, dryRun, columns});

    if (const int exit = ParseToolCommandLine(parser, help, kTool, kExitCodes); exit >= 0)
        return exit;
    QStringList args = parser.positionalArguments();
    if (args.size() < 2) {
        return ToolUsageError(parser, kTool, QStringLiteral("expected DIR and at least one FILE."), kExitCodes);
    }
    const QString dir = args.takeFirst();
    ReadOptions readOptions;
    if (parser.isSet(columns)) {
        QString error;
        if (!Csv::ParseColumns(parser.value(columns), &readOptions.csvColumns, &error))
            return ToolUsageError(parser, kTool, error, kExitCodes);
    }

    // The files are read before the phone book is opened: a file that cannot be read changes
    // nothing, and the phone book is held for the import only.
    QList<PhoneBookTransfer::ReadFile> files;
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
    if (!lists.LoadLists(&error))
        ToolMessage(kTool, QStringLiteral("A list file could not be read; it is left as it is and rebuilt by the "
                                          "program's Reindex:\n") + error);
    // Lists that missed changes of the data file are rebuilt first, as the program does at its
    // start, so that the import files its entries among lists that hold every entry.
    if (!parser.isSet(dryRun) && lists.BehindDataFile()) {
        if (const NameLists::Rebuilt rebuilt = lists.RebuildLists(NameLists::NewClasses::Headed); !rebuilt.Complete()) {
            ToolMessage(kTool, rebuilt.StoppedText() + QStringLiteral("\nNothing was imported."));
            CloseToolPhoneBook(kTool);
            return kExitDataFile;
        }
    }
    PhoneBookTransfer::ImportOptions options;
    options.replace = parser.isSet(replace);
    options.dryRun = parser.isSet(dryRun);
    const PhoneBookTransfer::ImportReport report = PhoneBookTransfer::Import(files, lists, options);
    if (!report.ok) {
        CloseToolPhoneBook(kTool);
        QTextStream(stderr) << kTool << ": " << report.Text();
        return kExitFile;
    }
    int exit = kExitDone;
    if (!options.dryRun && !lists.SaveLists(&error)) {
        ToolMessage(kTool, QStringLiteral("The contacts are in the data file, but the lists could not be written:\n")
                               + error
                               + QStringLiteral("\nThe program rebuilds them from the data file at its next start."));
        exit = kExitFile;
    }
    if (!CloseToolPhoneBook(kTool) && exit == kExitDone)
        exit = kExitDataFile;
    QTextStream(stdout) << report.Text();
    return exit;
}
