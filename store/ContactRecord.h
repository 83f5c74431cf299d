// The 2000-byte contact record: ten blank-padded text fields and key 0 over the first 60 bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

enum class Field { LastName, FirstName, Business, HomeAddress, Class, Phone1, Phone2, Fax, Email, Notes };

struct FieldLayout {
    int offset;
    int length;
};

/// Offset and length of a field inside the record.
FieldLayout LayoutOf(Field field);

class ContactRecord {
public:
    static constexpr int kSize = 2000;
    static constexpr int kKeySize = 60;

    ContactRecord() { m_bytes.fill(' '); }

    /// All characters of the field, trailing blanks included.
    QString Get(Field field) const;
    /// The field with its trailing blanks removed, as the boxes and lists show it.
    QString Trimmed(Field field) const;
    /// Stores text left-aligned: blank-padded to the field's length, or cut to it without a message.
    void Set(Field field, const QString& text);

    /// Key 0: the padded last name followed by the padded first name.
    QByteArray Key() const { return QByteArray(m_bytes.data(), kKeySize); }

    /// The raw buffer handed to the record manager.
    char* Data() { return m_bytes.data(); }
    const char* Data() const { return m_bytes.data(); }

    friend bool operator==(const ContactRecord&, const ContactRecord&) = default;

private:
    std::array<char, kSize> m_bytes;
};

/// Removes the trailing blanks (code 32 only) of a text.
QString TrimRight(const QString& text);

/// Removes the leading and trailing blanks (code 32 only) of a text.
QString TrimBlanks(const QString& text);

/// Which blanks (code 32) the name text "Last, First" is made without. Each user keeps the
/// form it always had: the texts end up in the call log and the side files, and in lines
/// compared with them, byte for byte.
enum class NameTrim {
    /// None: the names as typed (the call line, the calling window's title).
    None,
    /// The trailing blanks of each name and of the whole: the name a contact is known by in
    /// the lists, "Smith," for one without first name.
    Trailing,
    /// The leading and trailing blanks of each name and of the whole: the text the contact
    /// log view looks for.
    Both,
    /// The leading and trailing blanks of each name, none of the whole: the new name the call
    /// log's rename writes, "Smith, " for one without first name.
    EachName,
};

/// The name text: the last name and the first name joined by ", ", trimmed as trim says.
QString NameText(const QString& lastName, const QString& firstName, NameTrim trim = NameTrim::Trailing);

/// NameText's Trailing form for the Windows-1252 bytes of the names, with before put in front
/// of it (the lists' indent): the lists' lines are made of these.
QByteArray NameTextBytes(QByteArrayView lastName, QByteArrayView firstName, QByteArrayView before = {});

/// What stands in the Business field between the company and the business address.
inline constexpr QByteArrayView kBusinessSeparator = "//";

/// The Business field's bytes parted at its first "//": the one rule of where the company
/// ends, for the text below and for the lists and the search index, which read the bytes.
struct BusinessBytes {
    QByteArrayView field;
    /// Where the first "//" stands in field; -1 when it has none (written by another tool).
    qsizetype separator = -1;

    /// Before the "//", all of the field without one; without trailing blanks.
    QByteArrayView Company() const;
    /// After the "//", without trailing blanks; empty without one.
    QByteArrayView Address() const;
};
BusinessBytes SplitBusiness(QByteArrayView field);

/// The two values of a record's Business field as the entry shows them: the company and the
/// business address of SplitBusiness, as text.
struct Business {
    QString company;
    QString address;
};
Business SplitBusiness(const ContactRecord& record);

/// The Business field's text for a company and a business address: the company without its
/// trailing blanks, "//", the address as it is.
QString JoinBusiness(const QString& company, const QString& address);

/// Whether the record is of class className (trailing blanks aside, without regard to case);
/// every record is when className is blank. The export and the printed list take a class so.
bool InClass(const ContactRecord& record, const QString& className);

/// A key buffer for key 0: each part blank-padded or cut to 30 characters.
QByteArray MakeKey(const QString& lastName, const QString& firstName);
