// kro_phon_new DIR: makes a new, empty phone book in DIR.
#include "store/NewPhoneBook.h"

#include <QCoreApplication>
#include <QTextStream>

// Hands the one directory argument to MakeNewPhoneBook; the exit code is 0 on success, 1 when that
// call fails, 2 for a wrong argument count.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    // The program name counts too, so one DIR makes two.
    if (args.size() != 2) {
        err << "usage: kro_phon_new DIR\n"
               "Writes an empty phone book (Kro_Phon.dta and the side files Kro_Phon.0, .1, .2) into DIR.\n";
        return 2;
    }
    QString error;
    if (!MakeNewPhoneBook(args[1], &error)) {
        err << "kro_phon_new: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "New phone book in " << args[1] << "\n";
    return 0;
}
