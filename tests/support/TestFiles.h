// Files and records as the tests prepare and check them.
#pragma once

#include "store/ContactRecord.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QByteArray>
#include <QFile>
#include <QString>

/// The whole content of a file, or an empty text when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Makes the file hold exactly bytes.
inline bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/// Records in the data file of dir that its side files are the lists of its entries as they
/// stand (MarkListsWritten), as a run that ended normally leaves them; lists written beside
/// entries put in by hand are otherwise taken for lists that missed changes, and rebuilt at
/// start. The data file is opened for the call, or used through PosBlock when this program has
/// it open already.
inline bool MarkListsCurrent(const QString& dir)
{
    char pos[Btr::kPosBlockSize] = {};
    QByteArray path = QFile::encodeName(dir + QStringLiteral("/Kro_Phon.dta"));
    ContactRecord buffer;
    unsigned short length = ContactRecord::kSize;
    const short opened = btrcall(Btr::Open, pos, buffer.Data(), &length, path.data(), short(path.size()), 0);
    if (opened == Btr::FileLocked)
        return MarkListsWritten(PosBlock) == Btr::Success;
    const bool marked = opened == Btr::Success && MarkListsWritten(pos) == Btr::Success;
    return opened == Btr::Success && btrcall(Btr::Close, pos, buffer.Data(), &length, path.data(), short(path.size()), 0) == Btr::Success
        && marked;
}

/// Inserts a contact into the open data file through the program's position block.
inline short InsertContact(const QString& last, const QString& first, const QString& business = QStringLiteral("//"),
                           const QString& cls = {}, const QString& phone = {}, const QString& phone2 = {},
                           const QString& fax = {})
{
    ContactRecord r;
    r.Set(Field::LastName, last);
    r.Set(Field::FirstName, first);
    r.Set(Field::Business, business);
    r.Set(Field::Class, cls);
    r.Set(Field::Phone1, phone);
    r.Set(Field::Phone2, phone2);
    r.Set(Field::Fax, fax);
    QByteArray key = r.Key();
    unsigned short length = ContactRecord::kSize;
    return btrcall(Btr::Insert, PosBlock, r.Data(), &length, key.data(), short(key.size()), 0);
}
