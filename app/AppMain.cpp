// The program's start-up sequence.
#include "app/AppMain.h"

#include "app/SingleInstance.h"
#include "calls/TelLink.h"
#include "look/Images.h"
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "store/FreedMemory.h"
#include "store/NameLists.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/Store.h"
#include "store/WholeFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

namespace {

// How long a start that finds the data file held waits for the program holding it to listen:
// that one may have opened the file a moment ago and still be reading its lists.
constexpr std::chrono::milliseconds kWaitForListening = std::chrono::seconds(10);
constexpr std::chrono::milliseconds kRetryListening = std::chrono::milliseconds(100);

// For a start that found the data file held: hands message to the program that holds it,
// trying again until it listens, or opens the file after all. Two starts at once can each find
// the file held by the other's open under way, and both then give way; trying the file again
// lets one of them take it. Returns whether the message was handed over; false with the file
// open when this program holds it now, and false with it closed when neither came to be.
bool HandToHolderOrOpen(const QString& name, const QString& message, bool* opened)
{
    *opened = false;
    const QDeadlineTimer deadline(kWaitForListening);
    while (!deadline.hasExpired()) {
        if (HandToRunningInstance(name, message, std::chrono::milliseconds(deadline.remainingTime())))
            return true;
        QThread::msleep(kRetryListening.count());
        if (OpenDataFile(false)) {
            *opened = true;
            return false;
        }
        if (Status != Btr::FileLocked)
            return false;
    }
    return false;
}
}  // namespace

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

int Main(const QStringList& arguments)
{
    MapBigBlocksAlone();
    SetNoticeSink([](const QString& text) { MsgBox(text); });
    QString error;
    if (!CheckPhoneBookDir(&error)) {
        MsgBox(error);
        return 1;
    }
    // A bad link is told before anything else happens: a running window is not even raised
    // for it, and nothing is dialed.
    if (arguments.size() > 1) {
        MsgBox(QStringLiteral("KRO_PHON takes one argument at most, a tel: link such as tel:+1-555-123-4567."));
        return 1;
    }
    const QString link = arguments.value(0);
    if (!link.isEmpty() && DialableNumberOfTelLink(link, &error).isEmpty()) {
        MsgBox(error);
        return 1;
    }
    // A program that has this phone book open already takes the link, or just comes to the front.
    const QString socketName = InstanceSocketName(ProgramDir());
    if (HandToRunningInstance(socketName, link))
        return 0;
    // The letter strip is drawn while the data file is opened and the window built.
    const LetterStripAhead strip;
    if (!StartRecordManager())
        return 1;
    if (!OpenDataFile(false)) {
        // The socket named nobody, yet another program holds the file: it has just opened it
        // (two starts at once), or it is one whose socket was removed. The file's lock decides.
        if (Status != Btr::FileLocked)
            return 1;
        bool opened = false;
        if (HandToHolderOrOpen(socketName, link, &opened))
            return 0;
        if (!opened) {
            if (Status == Btr::FileLocked)
                ShowStatus();
            return 1;
        }
    }
    // Whatever listens on the socket now is a crashed program's leftover: this program holds
    // the data file, so no other of this phone book is running.
    InstanceServer server;
    const bool listening = server.Listen(socketName, &error);
    Q_UNUSED(listening);  // without the socket the program runs as before, a second start says why
    // The lists are read while the window is built: nobody else writes them while the data
    // file is held.
    NameLists::Prefetch();
    // What a crash left of a file being replaced. The data file is held now, so no other copy
    // of the program is at work in this directory.
    RemoveLeftoverTemporaries(ProgramDir(), {QStringLiteral("Kro_Phon.log"), QStringLiteral("Kro_Phon.0"),
                                             QStringLiteral("Kro_Phon.1"), QStringLiteral("Kro_Phon.2")});
    Phone phone;
    phone.show();
    server.SetReceiver([&phone](const QString& message) { phone.OpenTelLink(message); });
    if (!link.isEmpty())
        QTimer::singleShot(0, &phone, [&phone, link] { phone.OpenTelLink(link); });
    return QApplication::exec();
}
