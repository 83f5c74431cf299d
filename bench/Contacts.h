// Realistic contacts for the benchmarks: common names, companies, addresses and notes.
#pragma once

#include "ContactRecord.h"

#include <random>
#include <vector>

namespace bench {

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

inline const char* const kCompany[] = {"Acme", "Globex", "Initech", "Umbrella", "Hooli", "Vandelay", "Stark",
                                       "Wayne", "Wonka", "Cyberdyne", "Soylent", "Tyrell", "Oceanic", "Pied Piper",
                                       "Dunder Mifflin", "Zenith", "Krusty", "Nakatomi", "Duff", "Ollivander"};
inline const char* const kClass[] = {"Business", "Customer", "Doctor", "Family", "Friend", "Service", "Supplier"};

// 100,000 distinct contacts: a last name with a number when needed, a first name, the rest filled.
inline std::vector<ContactRecord> Contacts(int n)
{
    std::mt19937 rng(42);
    std::vector<ContactRecord> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        ContactRecord r;
        QString last = QString::fromUtf8(kLast[i / std::size(kFirst) % std::size(kLast)]);
        if (i >= int(std::size(kLast) * std::size(kFirst)))
            last += QStringLiteral("-%1").arg(i);
        r.Set(Field::LastName, last);
        r.Set(Field::FirstName, QString::fromUtf8(kFirst[i % std::size(kFirst)]));
        r.Set(Field::Business, QStringLiteral("%1 %2//%3 Main Street\r\nSpringfield")
                                   .arg(QString::fromUtf8(kCompany[rng() % std::size(kCompany)]))
                                   .arg(i % 97)
                                   .arg(i));
        r.Set(Field::HomeAddress, QStringLiteral("%1 Elm Road\r\nShelbyville").arg(i));
        r.Set(Field::Class, QString::fromUtf8(kClass[rng() % std::size(kClass)]));
        r.Set(Field::Phone1, QStringLiteral("(555) %1").arg(i, 7, 10, QLatin1Char('0')));
        r.Set(Field::Email, QStringLiteral("contact%1@example.com").arg(i));
        r.Set(Field::Notes, QStringLiteral("Met at the fair. ").repeated(int(rng() % 20)));
        out.push_back(r);
    }
    return out;
}


}  // namespace bench
