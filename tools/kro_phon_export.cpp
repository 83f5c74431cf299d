// kro_phon_export DIR [--format vcard3|vcard4|csv] [--class C] [-o FILE]: writes the entries
// of the phone book in DIR as vCard or CSV, in key order.
#include "exchange/Interchange.h"
#include "exchange/PhoneBookTransfer.h"
#include "store/Store.h"
#include "store/WholeFile.h"
#include "tools/ToolPhoneBook.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Control runs straight through main: check the command line, open the phone book, read the
// records into memory, close the phone book, turn the records into bytes and write them. Output
// starts only after a complete read and a successful close, so a damaged data file leaves an
// existing FILE untouched. Once the phone book is open, no path returns before CloseToolPhoneBook
// has run.
const QString kTool = QStringLiteral("kro_phon_export");

const char kExitCodes[] =
    "Exit codes: 0 done, 1 wrong command line, 2 the output file could not be written,\n"
    "3 the phone book is open in another program, 4 DIR holds no phone book or its data file\n"
    "could not be read, 5 written, but NUL characters a vCard file cannot hold were left out of\n"
    "the entries named on standard error.\n";

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the entries of the phone book in DIR as vCard 3.0 (the default), vCard 4.0 or CSV\n"
        "(Thunderbird's columns), in key order, to standard output or to FILE."));
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The phone book's directory."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("vcard3, vcard4 or csv."),
                                    QStringLiteral("FORMAT"), QStringLiteral("vcard3"));
    const QCommandLineOption cls(QStringLiteral("class"),
                                 QStringLiteral("Only the entries of class C (trailing blanks aside, any case)."),
                                 QStringLiteral("C"));
    const QCommandLineOption output(QStringLiteral("o"), QStringLiteral("Writes FILE (replaced whole) instead."),
                                    QStringLiteral("FILE"));
    parser.addOptions({help, format, cls, output});

    if (const int exit = ParseToolCommandLine(parser, help, kTool, kExitCodes); exit >= 0)
        return exit;
    const QString f = parser.value(format);
    if (parser.positionalArguments().size() != 1 || (f != u"vcard3" && f != u"vcard4" && f != u"csv")
        || (parser.isSet(output) && parser.value(output).isEmpty())) {
        return ToolUsageError(parser, kTool, QStringLiteral("expected one DIR, and vcard3, vcard4 or csv after --format."),
                              kExitCodes);
    }
    const QString dir = parser.positionalArguments().constFirst();

    const bool toFile = parser.isSet(output);
    const QString file = parser.value(output);
    if (const int opened = OpenToolPhoneBook(dir, kTool); opened != kExitDone)
        return opened;
    // The file is written as the entries are read, part by part, so that neither the book nor
    // the file is ever held whole; the old file stays until the new one is written whole.
    WholeFileWriter writer;
    QString error;
    if (toFile && !writer.Begin(file, &error)) {
        CloseToolPhoneBook(kTool);
        ToolMessage(kTool, QStringLiteral("Cannot write %1: %2").arg(file, error));
        return kExitFile;
    }
    bool putFailed = false;
    const auto put = [&](QByteArrayView bytes) {
        putFailed = toFile ? !writer.Write(bytes, &error)
                           : std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size());
        return !putFailed;
    };
    // Each entry with the card behind it: the export gives the whole contact.
    PhoneBookTransfer::ExportTally tally;
    const auto exportFormat = f == u"csv"      ? PhoneBookTransfer::ExportFormat::Csv
                              : f == u"vcard4" ? PhoneBookTransfer::ExportFormat::VCard4
                                               : PhoneBookTransfer::ExportFormat::VCard3;
    const short status = PhoneBookTransfer::WriteExport(exportFormat, parser.value(cls), put, &tally);
    const bool closed = CloseToolPhoneBook(kTool);
    if (status != 0) {
        ToolMessage(kTool, toFile ? QStringLiteral("The data file is damaged: reading stopped after %1 entries (%2); "
                                                   "nothing was written.").arg(tally.entries).arg(StatusText(status))
                                  : QStringLiteral("The data file is damaged: reading stopped after %1 entries (%2); "
                                                   "only those were written.").arg(tally.entries).arg(StatusText(status)));
        return kExitDataFile;
    }
    if (!putFailed && !toFile && std::fflush(stdout) != 0)
        putFailed = true;
    if (putFailed) {
        ToolMessage(kTool, toFile ? QStringLiteral("Cannot write %1: %2").arg(file, error)
                                  : QStringLiteral("The standard output could not be written."));
        return kExitFile;
    }
    if (!closed)
        return kExitDataFile;
    if (toFile && !writer.Finish(&error)) {
        ToolMessage(kTool, QStringLiteral("Cannot write %1: %2").arg(file, error));
        return kExitFile;
    }
    // A CSV field holds any character; a vCard value holds no NUL. Only the few records that
    // hold one were kept aside, not a second copy of the whole book.
    const QStringList leftOut = Interchange::LeftOutOfVCard(tally.withNul);
    if (toFile)
        ToolMessage(kTool, QStringLiteral("%1 entries written to %2.").arg(tally.entries).arg(file));
    for (const QString& line : leftOut)
        ToolMessage(kTool, line);
    return leftOut.isEmpty() ? kExitDone : kExitLeftOut;
}
