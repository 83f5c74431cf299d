// The program's start-up sequence.
#include "AppMain.h"

#include "MessageBox.h"
#include "Phone.h"
#include "ProgramDir.h"
#include "Store.h"
#include "WholeFile.h"

#include <QApplication>

int Main()
{
    SetNoticeSink([](const QString& text) { MsgBox(text); });
    if (!StartRecordManager() || !OpenDataFile())
        return 1;
    // What a crash left of a file being replaced. The data file is held now, so no other copy
    // of the program is at work in this directory.
    RemoveLeftoverTemporaries(ProgramDir(), {QStringLiteral("Kro_Phon.log"), QStringLiteral("Kro_Phon.0"),
                                             QStringLiteral("Kro_Phon.1"), QStringLiteral("Kro_Phon.2")});
    Phone phone;
    phone.show();
    return QApplication::exec();
}
