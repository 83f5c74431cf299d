// The phone book's directory, the executable's directory, and file names without regard to case.
#include "store/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Resolves directories and file names anew on each call, with this override as the only state
// kept; empty means that none is set. ProgramFile joins the two halves: ProgramDir picks the
// directory and FileIn finds the name in it.
QString g_programDir;

constexpr char kBookDirVariable[] = "KRO_PHON_DIR";

}  // namespace

QString ProgramDir()
{
    if (!g_programDir.isEmpty())
        return g_programDir;
    // Read each time rather than once: the program never sets it, and a test may.
    const QString named = qEnvironmentVariable(kBookDirVariable);
    // A relative value is resolved against the current directory: "book" under /home becomes
    // /home/book.
    return named.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(named).absoluteFilePath();
}

// Ignores KRO_PHON_DIR, so a phone book kept elsewhere does not move the search for the program's
// own files.
QString ExecutableDir()
{
    return g_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_programDir;
}

void SetProgramDir(const QString& dir)
{
    g_programDir = dir;
}

// Looks at the variable alone, even while SetProgramDir overrides it.
bool CheckPhoneBookDir(QString* error)
{
    const QString named = qEnvironmentVariable(kBookDirVariable);
    if (named.isEmpty())
        return true;
    const QFileInfo info(named);
    if (info.isDir())
        return true;
    if (error != nullptr) {
        const QString what = info.exists() ? QStringLiteral("is not a directory") : QStringLiteral("does not exist");
        *error = QStringLiteral("The phone book's directory %1 (KRO_PHON_DIR) %2.\rSet KRO_PHON_DIR to the directory "
                                "that holds the phone book, or unset it to use the program's directory.")
                     .arg(info.absoluteFilePath(), what);
    }
    return false;
}

QString FileIn(const QString& dir, const QString& name)
{
    const QString exact = QDir(dir).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Reached only when the exact spelling is absent. If several entries differ just in case, the
    // first in name order is taken.
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(entry);
    }
    // With no match the result is still usable as the path of a file to be created.
    return exact;
}

QString ProgramFile(const QString& name)
{
    return FileIn(ProgramDir(), name);
}
