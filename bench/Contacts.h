// Contacts for the benchmarks, shaped like users' books.
#pragma once

#include "store/ContactRecord.h"

#include <QSet>

#include <random>
#include <vector>

namespace bench {

/// The seed of every book the benchmarks make, so that each run measures the same books.
constexpr unsigned kSeed = 20261220;

inline const char* const kLast[] = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Miller", "Davis", "Garcia",
                             "Rodriguez", "Wilson", "Martinez", "Anderson", "Taylor", "Thomas", "Hernandez",
                             "Moore", "Martin", "Jackson", "Thompson", "White", "Lopez", "Lee", "Gonzalez",
                             "Harris", "Clark", "Lewis", "Robinson", "Walker", "Perez", "Hall", "Young",
                             "Allen", "Sanchez", "Wright", "King", "Scott", "Green", "Baker", "Adams",
                             "Nelson", "Hill", "Ramirez", "Campbell", "Mitchell", "Roberts", "Carter",
                             "Phillips", "Evans", "Turner", "Torres", "Müller", "Schröder", "Ødegaard"};
inline const char* const kFirst[] = {"James", "Mary", "Robert", "Patricia", "John", "Jennifer", "Michael", "Linda",
                              "David", "Elizabeth", "William", "Barbara", "Richard", "Susan", "Joseph",
                              "Jessica", "Thomas", "Sarah", "Charles", "Karen", "Christopher", "Lisa",
                              "Daniel", "Nancy", "Matthew", "Betty", "Anthony", "Margaret", "Mark", "Sandra",
                              "Zoë", "José", "Anaïs"};

// Names and firms as users' books hold them: particles and lower-case first letters, mixed-case
// firms, accents, firms filed without a first name. Within one company heading their byte
// order and upper-case order disagree ("Deloitte" beside "de Vries", "ibm" beside "IBM").
inline const char* const kBookLast[] = {"Smith", "Jones", "Brown", "Taylor", "Wilson", "Evans", "Thomas", "Walker",
                                        "Wright", "Robinson", "Thompson", "White", "Hughes", "Edwards", "Green",
                                        "Hall", "Wood", "Harris", "Martin", "Jackson", "Clarke", "Clark", "Turner",
                                        "Hill", "Scott", "Cooper", "Morris", "Ward", "Moore", "King", "Watson",
                                        "Baker", "Harrison", "Morgan", "Patel", "Young", "Allen", "Mitchell",
                                        "de Vries", "de Jong", "van Dijk", "van den Berg", "van der Meer", "Van Buren",
                                        "de la Cruz", "De Luca", "di Stefano", "da Silva", "dos Santos", "von Trapp",
                                        "Von Braun", "le Roux", "Le Blanc", "d'Arcy", "D'Angelo", "O'Brien",
                                        "McDonald", "MacLeod", "mcKenzie", "ter Horst", "ten Brink", "'t Hart",
                                        "M\u00fcller", "Schr\u00f6der", "\u00d8degaard", "\u00c5str\u00f6m",
                                        "\u00c9mile", "\u00e9tienne", "Gar\u00e7on", "Nu\u00f1ez", "Ca\u00f1ete",
                                        "\u00c1lvarez", "Fran\u00e7ois", "Bj\u00f6rk", "\u00d6zdemir", "\u00dcnal"};
inline const char* const kBookFirst[] = {"James", "Mary", "John", "Linda", "David", "Susan", "Peter", "Anna",
                                         "Jan", "Piet", "Kees", "Maria", "Sophie", "Lucas", "Emma", "Noah",
                                         "jan", "anna", "Jos\u00e9", "Zo\u00eb", "Ana\u00efs", "Ren\u00e9e",
                                         "\u00c9lise", "\u00c9ric", "J\u00fcrgen", "S\u00f8ren", "Mary Ann",
                                         "J.", "Dr. Anne", "van", "de", "Jean-Luc", "Hans-Peter", "Mike"};
inline const char* const kBookFirm[] = {"Deloitte", "de Vries Bouw", "ibm", "IBM", "eBay", "van Dijk Transport",
                                        "Dexia", "\u00c9lectro D\u00e9p\u00f4t", "\u00e9lectro", "Acme", "acme",
                                        "Soci\u00e9t\u00e9 G\u00e9n\u00e9rale", "3M", "'t Hooft", "M\u00fcller GmbH",
                                        "de Bijenkorf", "Deutsche Bank", "DHL", "dm", "iPhone Repair",
                                        "Philips", "philips", "KPMG", "kpmg", "van Leeuwen", "Vandelay",
                                        "Globex", "Initech", "Hooli", "Zenith", "zalando", "O'Neill", "Ocean"};
inline const char* const kBookClass[] = {"Business", "Customer", "Doctor", "Family", "Friend", "Service", "Supplier",
                                         "", "", "friend", "VIP"};

/// n distinct contacts shaped like a user's book, made from seed and handed to take one by
/// one in no particular order: people with and without a company, double-barrelled names
/// and middle initials to keep them apart, and about one in ten a firm without a first name.
template <typename Take>
void BookContacts(int n, unsigned seed, Take take)
{
    std::mt19937 rng(seed);
    const auto pick = [&](const auto& pool) { return QString::fromUtf8(pool[rng() % std::size(pool)]); };
    QSet<QByteArray> keys;
    keys.reserve(n);
    for (int i = 0; i < n;) {
        ContactRecord r;
        QString last;
        QString first;
        QString firm = rng() % 3 == 0 ? QString() : pick(kBookFirm);
        if (rng() % 10 == 0 && !firm.isEmpty()) {
            last = rng() % 2 ? firm : QStringLiteral("%1 %2").arg(firm).arg(rng() % 500);
        } else {
            last = pick(kBookLast);
            if (rng() % 3 == 0)
                last += QStringLiteral("-") + pick(kBookLast);
            first = pick(kBookFirst);
            if (rng() % 2)
                first += QStringLiteral(" %1.").arg(QChar(u'A' + int(rng() % 26)));
        }
        r.Set(Field::LastName, last);
        r.Set(Field::FirstName, first);
        if (keys.contains(r.Key()))
            continue;
        keys.insert(r.Key());
        if (!firm.isEmpty() && rng() % 4 == 0)
            firm += QStringLiteral(" %1").arg(rng() % 40);
        r.Set(Field::Business, QStringLiteral("%1//%2 Main Street\r\nSpringfield").arg(firm).arg(i));
        r.Set(Field::Class, pick(kBookClass));
        r.Set(Field::Phone1, QStringLiteral("(555) %1").arg(i, 7, 10, QLatin1Char('0')));
        r.Set(Field::Notes, QStringLiteral("Met at the fair. ").repeated(int(rng() % 20)));
        take(r);
        ++i;
    }
}

/// n contacts whose companies alternate, in key order, between two of one heading whose
/// byte order and upper-case order disagree: "Deloitte" and "de Vries".
template <typename Take>
void AlternatingCompanyContacts(int n, Take take)
{
    for (int i = 0; i < n; ++i) {
        ContactRecord r;
        r.Set(Field::LastName, QStringLiteral("Smith %1").arg(i, 6, 10, QLatin1Char('0')));
        r.Set(Field::FirstName, QString::fromUtf8(kFirst[i % std::size(kFirst)]));
        r.Set(Field::Business, QStringLiteral("%1//Main Street").arg(i % 2 ? QStringLiteral("de Vries") : QStringLiteral("Deloitte")));
        take(r);
    }
}

}  // namespace bench
