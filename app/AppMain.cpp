// The program's start-up sequence.
#include "AppMain.h"

#include "FreedMemory.h"
#include "MessageBox.h"
#include "NameLists.h"
#include "Phone.h"
#include "ProgramDir.h"
#include "Store.h"
#include "WholeFile.h"

#include <QApplication>


bool HasGraphicalDisplay()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    // QT_QPA_PLATFORM may list platforms to try, each with options after a colon. Unset, it
    // means the X11 one; xcb and the Wayland ones need the variables above, the others
    // (offscreen, minimal, vnc, eglfs, linuxfb) do not.
    const QStringList platforms = qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts);
    for (const QString& platform : platforms) {
        const QString name = platform.section(u':', 0, 0).trimmed();
        if (!name.isEmpty() && name != QStringLiteral("xcb") && !name.startsWith(QStringLiteral("wayland")))
            return true;
    }
    return false;
}

int Main()
{
    MapBigBlocksAlone();
    SetNoticeSink([](const QString& text) { MsgBox(text); });
    QString error;
    if (!CheckPhoneBookDir(&error)) {
        MsgBox(error);
        return 1;
    }
    if (!StartRecordManager() || !OpenDataFile())
        return 1;
    // The lists are read while the window is built: nobody else writes them while the data
    // file is held.
    NameLists::Prefetch();
    // What a crash left of a file being replaced. The data file is held now, so no other copy
    // of the program is at work in this directory.
    RemoveLeftoverTemporaries(ProgramDir(), {QStringLiteral("Kro_Phon.log"), QStringLiteral("Kro_Phon.0"),
                                             QStringLiteral("Kro_Phon.1"), QStringLiteral("Kro_Phon.2")});
    Phone phone;
    phone.show();
    return QApplication::exec();
}
