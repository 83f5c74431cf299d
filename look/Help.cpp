// The help viewer runs on its own; the program neither waits for it nor tracks it. The help
// file and the viewer belong to the program, not to the phone book, so they are looked for
// beside the executable even when the phone book lives elsewhere.
#include "look/Help.h"

#include "store/ProgramDir.h"

#include <QProcess>

QString HelpFilePath()
{
    return FileIn(ExecutableDir(), QStringLiteral("KRO_PHON.HLP"));
}

QString HelpViewerPath()
{
    return FileIn(ExecutableDir(), QStringLiteral("WinHelp"));
}

bool StartHelpViewer(int topic)
{
    QStringList arguments{HelpFilePath()};
    if (topic != 0)
        arguments.append(QString::number(topic));
    return QProcess::startDetached(HelpViewerPath(), arguments, ExecutableDir());
}

QString HelpViewerMissingText()
{
    return QStringLiteral("The help viewer WinHelp could not be started.");
}
