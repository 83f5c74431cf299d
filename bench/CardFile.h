// A phone's export for the benchmarks: vCard 3.0 cards shaped like users' contacts, each with
// two addresses, three phones, an e-mail, a category and a note, some names in Cyrillic or
// Chinese, and a tenth with a photo.
#pragma once

#include "bench/Contacts.h"

#include <QByteArray>
#include <QString>

#include <random>

namespace bench {

inline const char* const kOtherScriptLast[] = {"Иванов", "Петров", "Смирнова", "Кузнецов", "李", "王", "张",
                                               "Παπαδόπουλος", "Łukasiewicz", "Dvořák", "Nowak"};
inline const char* const kOtherScriptFirst[] = {"Пётр", "Анна", "Ольга", "Иван", "娜", "伟", "芳", "Νίκος",
                                                "Łukasz", "Jiří", "Małgorzata"};

/// The bytes of a photo of the given size: random, so that nothing compresses them.
inline QByteArray PhotoBytes(std::mt19937& rng, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(rng() & 0xff);
    return bytes;
}

/// n cards as one vCard 3.0 file, made from seed: names as users' books hold them (particles,
/// lower-case, accents, firms without a first name; one in twenty in another script), every
/// photoEvery-th card with a photo of photoBytes bytes (0: none).
inline QByteArray CardFile(int n, unsigned seed, int photoEvery, int photoBytes)
{
    std::mt19937 rng(seed);
    const auto pick = [&](const auto& pool) { return QString::fromUtf8(pool[rng() % std::size(pool)]); };
    QByteArray out;
    out.reserve(qsizetype(n) * 700);
    int i = 0;
    BookContacts(n, seed, [&](const ContactRecord& r) {
        QString last = r.Trimmed(Field::LastName);
        QString first = r.Trimmed(Field::FirstName);
        if (rng() % 20 == 0) {
            last = pick(kOtherScriptLast) + QString::number(i);
            first = pick(kOtherScriptFirst);
        }
        const QString company = SplitBusiness(r).company;
        QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
        card += "N:" + last.toUtf8() + ";" + first.toUtf8() + ";;;\r\n";
        card += "FN:" + (first.isEmpty() ? last : first + u' ' + last).toUtf8() + "\r\n";
        if (!company.isEmpty())
            card += "ORG:" + company.toUtf8() + "\r\n";
        card += QStringLiteral("ADR;TYPE=WORK:;;%1 Main Street;Springfield;IL;62701;USA\r\n").arg(i).toUtf8();
        card += QStringLiteral("ADR;TYPE=HOME:;;%1 Elm Road;Shelbyville;IL;62565;USA\r\n").arg(rng() % 9000).toUtf8();
        card += QStringLiteral("TEL;TYPE=WORK,VOICE:+1 217 555 %1\r\n").arg(i % 10000, 4, 10, QLatin1Char('0')).toUtf8();
        card += QStringLiteral("TEL;TYPE=HOME,VOICE:+1 217 555 %1\r\n").arg(rng() % 10000, 4, 10, QLatin1Char('0')).toUtf8();
        card += QStringLiteral("TEL;TYPE=CELL:+1 312 555 %1\r\n").arg(rng() % 10000, 4, 10, QLatin1Char('0')).toUtf8();
        card += QStringLiteral("EMAIL;TYPE=INTERNET:contact%1@example.org\r\n").arg(i).toUtf8();
        const QString klass = r.Trimmed(Field::Class);
        if (!klass.isEmpty())
            card += "CATEGORIES:" + klass.toUtf8() + "\r\n";
        card += "NOTE:Met at the fair in " + QByteArray::number(2000 + int(rng() % 26)) + "\\, talked about the order.\r\n";
        if (photoEvery > 0 && photoBytes > 0 && i % photoEvery == 0) {
            const QByteArray photo = PhotoBytes(rng, photoBytes).toBase64();
            card += "PHOTO;ENCODING=b;TYPE=JPEG:";
            // Folded at 75 octets, as phones write it.
            qsizetype at = 0;
            const qsizetype firstLine = 75 - 26;
            card += photo.left(firstLine);
            for (at = firstLine; at < photo.size(); at += 74)
                card += "\r\n " + photo.mid(at, 74);
            card += "\r\n";
        }
        card += "END:VCARD\r\n";
        out += card;
        ++i;
    });
    return out;
}

}  // namespace bench
