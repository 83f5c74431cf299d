// The program's start-up sequence.
#include "AppMain.h"

#include "MessageBox.h"
#include "Phone.h"
#include "Store.h"

#include <QApplication>

int Main()
{
    SetNoticeSink([](const QString& text) { MsgBox(text); });
    if (!StartRecordManager() || !OpenDataFile())
        return 1;
    Phone phone;
    phone.show();
    return QApplication::exec();
}
