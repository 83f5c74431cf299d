// A new phone book: the data file gets its schema from the record manager's first open.
#include "store/NewPhoneBook.h"

#include "store/ListRules.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Makes an empty phone book: MakeNewPhoneBook runs its checks before it writes anything, then
// creates the data file and after it the three side files. The record manager puts the schema into
// the data file, while the side files are plain text built by TextOf. The first step that fails
// ends the chain, and its reason is what *error holds.
const char* const kClasses[] = {"Business", "Customer", "Doctor", "Family", "Friend", "Service", "Supplier"};

// Ends each line with CR LF, the last one too: "A" and "B" give the six bytes of "A\r\nB\r\n", and
// no lines give an empty text.
QByteArray TextOf(const QList<QByteArray>& lines)
{
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

bool WriteSideFile(const QString& path, const QByteArray& text, QString* error)
{
    QString reason;
    if (!ReplaceWholeFile(path, text, &reason)) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

bool WriteDataFile(const QString& path, QString* error)
{
    QFile file(path);
    // NewOnly makes the open fail on a file that appeared since the caller's check, instead of
    // emptying it. The file has to exist with zero bytes: Open refuses a missing path and writes
    // the schema only into an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    char posBlock[Btr::kPosBlockSize] = {};
    char record[Btr::kRecordSize] = {};
    unsigned short length = Btr::kRecordSize;
    QByteArray key = QFile::encodeName(path);
    short status = WBtrvInit("");
    // Open also sets the lists' mark to the new file's change count, 0, so the side files written
    // next count as in step.
    if (status == Btr::Success)
        status = btrcall(Btr::Open, posBlock, record, &length, key.data(), short(key.size()), 0);
    if (status == Btr::Success)
        status = btrcall(Btr::Close, posBlock, record, &length, key.data(), short(key.size()), 0);
    if (status != Btr::Success) {
        // NewOnly proved that this call created the file, so no earlier data is lost, and a second
        // try is not stopped by a leftover.
        QFile::remove(path);
        *error = QStringLiteral("Cannot create %1: status %2").arg(path).arg(status);
        return false;
    }
    return true;
}

}  // namespace

bool MakeNewPhoneBook(const QString& dir, QString* error)
{
    if (!QFileInfo(dir).isDir()) {
        *error = QStringLiteral("No such directory: %1").arg(dir);
        return false;
    }
    if (::access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0) {
        *error = QStringLiteral("Cannot write to directory %1").arg(dir);
        return false;
    }
    const QStringList names = {QStringLiteral("Kro_Phon.dta"), QStringLiteral("Kro_Phon.0"),
                               QStringLiteral("Kro_Phon.1"), QStringLiteral("Kro_Phon.2")};
    QStringList existing;
    for (const QString& name : names) {
        // FileIn ignores case, so an existing "KRO_PHON.DTA" also counts as a phone book, and the
        // message shows its spelling on disk.
        const QString path = FileIn(dir, name);
        if (QFileInfo::exists(path))
            existing.append(QFileInfo(path).fileName());
    }
    if (!existing.isEmpty()) {
        *error = QStringLiteral("%1 already holds a phone book (%2); nothing was written.")
                     .arg(dir, existing.join(QStringLiteral(", ")));
        return false;
    }

    QList<QByteArray> classes;
    for (const char* c : kClasses)
        classes.append(c);
    const QDir d(dir);
    // Side file k is names[k + 1], since names[0] is the data file.
    return WriteDataFile(d.filePath(names[0]), error)
        && WriteSideFile(d.filePath(names[1]), TextOf(ListRules::RequiredLines(kNamesList)), error)
        && WriteSideFile(d.filePath(names[2]), TextOf(classes), error)
        && WriteSideFile(d.filePath(names[3]), TextOf(ListRules::RequiredLines(kCompanyList)), error);
}
