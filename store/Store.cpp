// Store start-up, shutdown and status messages.
#include "store/Store.h"

#include "store/ListRules.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// Empty until SetNoticeSink is called; it outlives every call, so whatever the sink captures must
// too.
std::function<void(const QString&)> g_notice;

void Notice(const QString& text)
{
    // Calling an empty std::function throws, so without a sink the text is dropped.
    if (g_notice)
        g_notice(text);
}

}  // namespace

void SetNoticeSink(std::function<void(const QString& text)> sink)
{
    g_notice = std::move(sink);
}

QString StatusText(short status)
{
    // By the default branch 22 becomes "Btrieve Error  22" with two blanks, and -1 becomes
    // "Btrieve Error -1" with one.
    switch (status) {
    case Btr::KeyNotFound: return QStringLiteral("Not found.");
    case Btr::EndOfFile: return QStringLiteral("No more entries.");
    case 7: return QStringLiteral("Do a Find before a Prev or Next.");
    default:
        // A number that is 0 or positive is written with a leading blank.
        return QStringLiteral("Btrieve Error ") + (status >= 0 ? QStringLiteral(" ") : QString()) + QString::number(status);
    }
}

QString DataFileSystemError()
{
    const int error = LastSystemError(PosBlock);
    if (error == 0)
        return {};
    // strerror answers in the locale's encoding, hence fromLocal8Bit.
    return ProgramFile(DataFileName) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

void ShowStatus()
{
    Notice(StatusText(Status));
}

bool StartRecordManager()
{
    Status = WBtrvInit(kRecordManagerOptions);
    if (Status != 0) {
        ShowStatus();
        return false;
    }
    return true;
}

bool OpenDataFile(bool reportLocked)
{
    // A missing file only gives a notice here; the open below still runs and decides the result.
    if (!QFileInfo(ProgramFile(QStringLiteral("Kro_Phon.dta"))).isFile())
        Notice(QStringLiteral("Error trying to access KRO_PHON.DTA file."));
    DataFileName = QStringLiteral("KRO_PHON.DTA");
    KeyNumber = 0;
    // Open takes the file's path through the key buffer, so any key held there is lost.
    KeyBuffer = QFile::encodeName(ProgramFile(DataFileName));
    Status = CallDataFile(Btr::Open);
    if (Status > 0) {
        // With reportLocked off, a locked file returns false without a message; Status still tells
        // the caller why.
        if (reportLocked || Status != Btr::FileLocked)
            ShowStatus();
        return false;
    }
    return true;
}

short CallDataFile(short operation)
{
    // Passed by address, so the call can change it; each call starts again from the full record
    // size.
    unsigned short length = ContactRecord::kSize;
    return btrcall(operation, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(), short(KeyBuffer.size()),
                   KeyNumber);
}

short GetEntryOfLine(QByteArrayView line, int list)
{
    // Stands as the result when the line yields no key to try.
    Status = Btr::KeyNotFound;
    // A status other than KeyNotFound ends the search: the entry, or a failure to report.
    ListRules::FirstKeyOfLine(line, list, [](const QByteArray& key) {
        KeyBuffer = key;
        Status = CallDataFile(Btr::GetEqual);
        return Status != Btr::KeyNotFound;
    });
    return Status;
}

void CloseDataFile()
{
    // A key buffer of its own leaves KeyBuffer as it was.
    QByteArray blanks(ContactRecord::kKeySize, ' ');
    unsigned short length = ContactRecord::kSize;
    Status = btrcall(Btr::Close, PosBlock, RecordBuffer.Data(), &length, blanks.data(), short(blanks.size()), 0);
}
