// The store's program-wide variables, starting the record manager, opening and closing the
// data file, and turning statuses into messages.
#pragma once

#include "store/ContactRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Result of the last record-manager call.
inline short Status = 0;
// Position block of the data file, owned by the record manager.
inline char PosBlock[128] = {};
// Key text passed to the record-manager calls.
inline QByteArray KeyBuffer;
// Key number of every call: key 0.
inline short KeyNumber = 0;
// The data file's name without directory.
inline QString DataFileName;
// The one contact record that every record-manager call reads into or writes from.
inline ContactRecord RecordBuffer;

constexpr char kRecordManagerOptions[] = "/m:48 /p:4096 /b:16 /f:20 /l:20 /n:12";

/// The store shows nothing itself: its notices (OK only) go to the sink, which the program
/// points at its message-box function.
void SetNoticeSink(std::function<void(const QString& text)> sink);

/// The message of a status: the three worded ones, else "Btrieve Error" and the number.
QString StatusText(short status);

/// The data file named with the system's reason for the last call on it that failed
/// (LastSystemError), as "/dir/Kro_Phon.dta: No space left on device", for a failure that is
/// the disk's and no entry's; empty when the record manager knows no such reason.
QString DataFileSystemError();

/// Shows the message of Status; changes nothing else.
void ShowStatus();

/// Starts the record manager. On failure shows the status and returns false: the caller
/// ends the program.
bool StartRecordManager();

/// Opens the data file of the program directory into PosBlock, first telling the user when
/// it is missing. On failure shows the status and returns false: the caller ends the program.
/// With reportLocked false, a file another program holds (FileLocked, left in Status) is not
/// shown: the caller may have another word for it.
bool OpenDataFile(bool reportLocked = true);

/// One record-manager call on the data file with the program-wide position block, record
/// buffer (2000 bytes), key buffer and key number. Returns the status; Status is the
/// caller's to set.
short CallDataFile(short operation);

/// Gets the entry a line of list k stands for into RecordBuffer, as a pick finds it: the
/// first of ListRules::KeysOfLine's keys that is in the file (ListRules::FirstKeyOfLine).
/// Returns the status, also left in Status: KeyNotFound when the line stands for no entry.
short GetEntryOfLine(QByteArrayView line, int list);

/// Closes the data file; the status is stored in Status and not reported.
void CloseDataFile();
