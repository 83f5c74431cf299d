// The closed data file through a connection of its own, as the sqlite3 shell has it: SQL run
// on it, and its search index checked against its entries and their cards.
#pragma once

#include "store/SearchText.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <string_view>

/// Runs sql on the closed data file through a connection of its own, as the sqlite3 shell
/// would. False (with SQLite's message as a warning) when the file refuses it.
inline bool RunSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
           && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

/// Every row of the closed data file's contact table in row order, "rowid:record": what an
/// open must leave as it found.
inline QList<QByteArray> ContactRows(const QString& path)
{
    QList<QByteArray> all;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, rec FROM contact ORDER BY rowid", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        all.append(QByteArray::number(sqlite3_column_int64(s, 0)) + ':'
                   + QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return all;
}

/// Empty when every entry of the closed data file has its words in the index, its record's
/// and its card's as they are now, and the index holds nothing else; the trigram index agrees
/// with its words, and nothing is behind. Else what disagrees.
inline QString IndexDisagreement(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return QStringLiteral("cannot open");
    QString fault;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT c.rec, t.words, k.words FROM contact c LEFT JOIN kro_search_text t ON t.key = c.key"
                       " LEFT JOIN kro_card k ON k.key = c.key"
                       " UNION ALL SELECT NULL, words, NULL FROM kro_search_text WHERE key NOT IN (SELECT key FROM contact)",
                       -1, &s, nullptr);
    while (fault.isEmpty() && sqlite3_step(s) == SQLITE_ROW) {
        const auto* rec = static_cast<const char*>(sqlite3_column_blob(s, 0));
        const auto* words = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const auto* cardWords = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        if (rec == nullptr)
            fault = QStringLiteral("words of no entry: ") + QString::fromUtf8(words);
        else if (words == nullptr
                 || SearchText::IndexWords(rec, cardWords == nullptr ? std::string_view() : cardWords) != words)
            fault = QStringLiteral("entry without its words: ") + QString::fromLatin1(rec, 60);
    }
    sqlite3_finalize(s);
    if (fault.isEmpty() && sqlite3_exec(db, "INSERT INTO kro_search (kro_search) VALUES ('integrity-check')",
                                        nullptr, nullptr, nullptr) != SQLITE_OK)
        fault = QStringLiteral("trigram index: ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_prepare_v2(db, "SELECT count(*) FROM kro_search_behind", -1, &s, nullptr);
    if (fault.isEmpty() && (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_int(s, 0) != 0))
        fault = QStringLiteral("entries behind");
    sqlite3_finalize(s);
    sqlite3_close(db);
    return fault;
}
