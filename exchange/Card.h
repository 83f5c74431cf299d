// A contact as the readers find it in a file, before it is fitted into the record.
#pragma once

#include "card/VCardData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

/// A phone number, an e-mail address or an address with what the file says about it.
struct CardValue {
    /// For an address: its lines joined by CR LF.
    QString text;
    /// Upper-case type words: WORK, HOME, FAX, CELL, PAGER, VOICE...
    QStringList types;
    /// A label the file gives instead of, or beside, the types (Apple's X-ABLabel, Google's
    /// custom types): "Assistant", "Boat".
    QString label;
    /// 1 is the most preferred; 100 when the file says nothing.
    int pref = 100;

    bool Has(const char* type) const { return types.contains(QLatin1String(type)); }
};

struct Card {
    /// The name parts (N, or the name columns); formatted is FN or a display name.
    QString last, first;
    QString formatted;
    QString company;
    QList<CardValue> addresses, phones, emails;
    QStringList categories;
    QString note;
    /// Everything else worth keeping, in the order found: ("Title", "Sales manager").
    QList<std::pair<QString, QString>> extras;
    /// Every property of the card as read, in vCard 4.0's form (a CSV row's columns as the
    /// properties they stand for): what the book keeps behind the entry.
    Vcf::FullCard full;
    /// Lines for the file's report: what is not kept ("PHOTO skipped: 300 KB, more than the
    /// 256 KB a card keeps"), what is kept otherwise than the file has it (a further ORG, an
    /// AGENT), damage read as it stands.
    QStringList messages;
};
