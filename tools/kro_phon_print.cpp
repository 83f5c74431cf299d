// kro_phon_print DIR [--list names|class|company] [--class C] -o FILE.pdf: the phone list of
// the book in DIR as a PDF file, as Ctrl+P prints it in the program.
#include "print/PhoneListPrint.h"
#include "store/NameLists.h"
#include "store/Store.h"
#include "tools/ToolPhoneBook.h"

#include <QCommandLineParser>
#include <QGuiApplication>

namespace {

// Turns one list of a phone book into a PDF in a single pass: check the command line, open the
// book, load the lists, read the entries into a text held in memory, close the book, write the
// file. Once the book is open, each way out goes through CloseToolPhoneBook first. The PDF is
// written last, so an earlier failure leaves FILE untouched.
const QString kTool = QStringLiteral("kro_phon_print");

const char kExitCodes[] =
    "Exit codes: 0 done, 1 wrong command line, 2 a list file could not be read or FILE could\n"
    "not be written, 3 the phone book is open in another program, 4 DIR holds no phone book or\n"
    "its data file could not be read.\n";

}  // namespace

int main(int argc, char* argv[])
{
    // The pages are painted without a window: no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable has to be set
    // before it. A value the caller has set is kept.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the phone list of the book in DIR to FILE as PDF (A4): the headings of the NAMES,\n"
        "Class or Company list and, under each, its entries with company, phones, fax and e-mail,\n"
        "in the list's order, two columns to a page."));
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The phone book's directory."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("names (the default), class or company."),
                                  QStringLiteral("LIST"), QStringLiteral("names"));
    const QCommandLineOption cls(QStringLiteral("class"),
                                 QStringLiteral("Only the entries of class C (trailing blanks aside, any case)."),
                                 QStringLiteral("C"));
    const QCommandLineOption output(QStringLiteral("o"), QStringLiteral("The PDF file to write (replaced whole)."),
                                    QStringLiteral("FILE"));
    parser.addOptions({help, list, cls, output});

    // A negative result means carry on; zero or more is the exit code to end with.
    if (const int exit = ParseToolCommandLine(parser, help, kTool, kExitCodes); exit >= 0)
        return exit;
    const QStringList lists = {QStringLiteral("names"), QStringLiteral("class"), QStringLiteral("company")};
    // The position is used again below to pick the list and to tell PhoneList::Read which one it
    // is: "class" gives 1. The match is exact, so "Class" gives -1 and ends in the usage error.
    const int k = int(lists.indexOf(parser.value(list)));
    if (parser.positionalArguments().size() != 1 || k < 0 || parser.value(output).isEmpty()) {
        return ToolUsageError(parser, kTool,
                              QStringLiteral("expected one DIR, -o FILE, and names, class or company after --list."),
                              kExitCodes);
    }
    const QString dir = parser.positionalArguments().constFirst();
    const QString file = parser.value(output);

    // When opening fails the run ends without a close; from here on, each return must come after
    // CloseToolPhoneBook.
    if (const int opened = OpenToolPhoneBook(dir, kTool); opened != kExitDone)
        return opened;
    NameLists names;
    QString error;
    if (!names.LoadLists(&error)) {
        CloseToolPhoneBook(kTool);
        ToolMessage(kTool, QStringLiteral("A list file could not be read, so the list would be incomplete: %1\rA "
                                          "\"Reindex\" in the program rebuilds the lists; nothing was written.")
                               .arg(error));
        return kExitFile;
    }
    // Lists that missed the last run's changes are rebuilt for the print, as the program
    // rebuilds them at its start; their files are the program's to write.
    if (names.BehindDataFile()) {
        // Only the lists in memory are needed here. A rebuild that stopped early is refused, since
        // the print would lack entries without showing it.
        const NameLists::Rebuilt rebuilt = names.RebuildLists(NameLists::NewClasses::Headed);
        if (!rebuilt.Complete()) {
            CloseToolPhoneBook(kTool);
            ToolMessage(kTool, rebuilt.StoppedText() + QStringLiteral("\rNothing was written."));
            return kExitDataFile;
        }
        ToolMessage(kTool, QStringLiteral("The lists missed the last run's changes; the print has them."));
    }
    const PhoneList::Text text = PhoneList::Read(names.Out[size_t(k)].AllLines(), k, parser.value(cls));
    // Closed before the read status is looked at, so that a damaged data file doesn't leave the
    // book open. The result is kept for later, which lets the damage be reported first.
    const bool closed = CloseToolPhoneBook(kTool);
    if (text.status != 0) {
        ToolMessage(kTool, QStringLiteral("The data file is damaged: reading stopped after %1 entries (%2); nothing "
                                          "was written.").arg(text.entries).arg(StatusText(text.status)));
        return kExitDataFile;
    }
    // A failed close also stops the run before the PDF, even though the text was read whole.
    if (!closed)
        return kExitDataFile;
    if (!PhoneListPrint::WritePdf(file, text, PhoneListPrint::DefaultPageLayout(), &error)) {
        ToolMessage(kTool, QStringLiteral("Cannot write %1: %2").arg(file, error));
        return kExitFile;
    }
    // Left-out lines are only a notice: the PDF is already written and the run still ends with
    // kExitDone.
    if (text.unfound > 0) {
        ToolMessage(kTool, QStringLiteral("%1 lines of the list stand for no entry and were left out; a \"Reindex\" in "
                                          "the program rebuilds the lists.").arg(text.unfound));
    }
    ToolMessage(kTool, QStringLiteral("%1 entries written to %2.").arg(text.entries).arg(file));
    return kExitDone;
}
