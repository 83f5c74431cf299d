// Files and records as the tests prepare and check them.
#pragma once

#include "store/ContactRecord.h"
#include "store/RecordManager.h"
#include "store/Store.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

/// Dates the side files of dir after the data file's last change, as a run that ended
/// normally leaves them; lists written before the entries were put in are otherwise taken for
/// lists that a crash kept from being written, and rebuilt at start.
inline bool MarkListsCurrent(const QString& dir)
{
    const QDateTime later = QDateTime::currentDateTime().addSecs(2);
    for (const QFileInfo& info : QDir(dir).entryInfoList({QStringLiteral("Kro_Phon.[012]")}, QDir::Files)) {
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(later, QFileDevice::FileModificationTime))
            return false;
    }
    return true;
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
