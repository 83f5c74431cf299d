// The 2000-byte contact record: ten blank-padded text fields and key 0 over the first 60 bytes.
#pragma once

#include <QByteArray>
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

/// The name text a contact is known by in the lists: the last name and the first name, each
/// without trailing blanks, joined by ", ", with the trailing blanks of the whole removed.
QString NameText(const QString& lastName, const QString& firstName);

/// The name text as the call log's rename and the contact log view take it from the boxes:
/// each name, and the whole, without leading and trailing blanks.
QString TrimmedNameText(const QString& lastName, const QString& firstName);

/// The two values of the Business field: the company, before the first "//" and without
/// trailing blanks, and the business address after it, without trailing blanks. A field
/// without "//" (written by another tool) is all company.
struct Business {
    QString company;
    QString address;
};
Business SplitBusiness(const QString& field);

/// A key buffer for key 0: each part blank-padded or cut to 30 characters.
QByteArray MakeKey(const QString& lastName, const QString& firstName);
