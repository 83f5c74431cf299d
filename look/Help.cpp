// The help viewer runs on its own; the program neither waits for it nor tracks it.
#include "Help.h"

#include "ProgramDir.h"

#include <QProcess>

QString HelpFilePath()
{
    return ProgramFile(QStringLiteral("KRO_PHON.HLP"));
}

bool StartHelpViewer(int topic)
{
    QStringList arguments{HelpFilePath()};
    if (topic != 0)
        arguments.append(QString::number(topic));
    return QProcess::startDetached(ProgramFile(QStringLiteral("WinHelp")), arguments, ProgramDir());
}

QString HelpViewerMissingText()
{
    return QStringLiteral("The help viewer WinHelp could not be started.");
}
