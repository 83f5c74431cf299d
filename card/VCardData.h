// A contact's whole card as vCard 4.0 holds it: every property, in the order found, with its
// group and parameters, read from and written to the text the data file keeps.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Vcf {

/// One parameter of a property: TYPE=work,voice is {"TYPE", {"work", "voice"}}.
struct Param {
    /// Upper case: "TYPE", "PREF", "VALUE", "LABEL", "MEDIATYPE".
    QByteArray name;
    /// As written, quotes taken off; a list given as "a,b" is two values.
    QStringList values;

    friend bool operator==(const Param&, const Param&) = default;
};

/// One property: group, name, parameters and value.
struct Property {
    /// "item1" for "item1.TEL", else empty; kept as written.
    QByteArray group;
    /// Upper case: "TEL", "X-ABLABEL".
    QByteArray name;
    QList<Param> params;
    /// The value as a vCard 4.0 file writes it, unfolded, with its escapes ("\;", "\,", "\n",
    /// "\\"): the components of N or ADR stay apart, and a value round-trips unchanged.
    QString value;

    /// The values of a parameter, name compared without regard to case; empty when absent.
    QStringList ParamValues(const char* name) const;
    /// Whether TYPE holds type (without regard to case), given as TYPE=a,b or as TYPE=a;TYPE=b.
    bool HasType(const char* type) const;
    /// Sets (or with no values removes) a parameter.
    void SetParam(const char* name, const QStringList& values);

    /// The value's components, split at each unescaped ";" and unescaped (N, ADR, ORG, GENDER).
    QStringList Components() const;
    /// The value as one text, unescaped (TEL, EMAIL, FN, NOTE); an unescaped ";" stays ";".
    QString Text() const;
    /// Sets the value from components (escaped and joined by ";") or from one text (escaped).
    void SetComponents(const QStringList& components);
    void SetText(const QString& text);

    friend bool operator==(const Property&, const Property&) = default;
};

/// A text with vCard's escapes: "\" "," ";" and line ends (any of CR LF, CR, LF as "\n").
QString Escape(const QString& text);
/// The text of an escaped value: "\n" and "\N" a line end (CR LF, the record's), "\x" x.
QString Unescape(const QString& value);

/// A contact's card: its properties without BEGIN, END and VERSION.
struct FullCard {
    QList<Property> properties;

    /// The properties of a name (upper case), in order.
    QList<const Property*> All(const char* name) const;
    /// The first property of a name, or nullptr.
    const Property* First(const char* name) const;
    /// Removes every property of a name; returns how many went.
    qsizetype RemoveAll(const char* name);
    bool IsEmpty() const { return properties.isEmpty(); }

    friend bool operator==(const FullCard&, const FullCard&) = default;
};

/// The card as vCard 4.0 text: BEGIN:VCARD, VERSION:4.0, the properties in order, END:VCARD;
/// UTF-8, CR LF line ends, lines folded at 75 octets without cutting a UTF-8 character.
QByteArray Write40(const FullCard& card);

/// The card as vCard 3.0 text for programs that read no later version: the same properties,
/// each in 3.0's spelling where the two differ (TYPE values in upper case, PREF=1 as TYPE=PREF,
/// a tel: link as the number, a data: URI as ENCODING=b with its TYPE, ANNIVERSARY as
/// X-ANNIVERSARY, KIND as X-ADDRESSBOOKSERVER-KIND, RELATED as an X-property); CR LF, folded.
QByteArray Write30(const FullCard& card);

/// Reads one card of vCard 4.0 text as Write40 writes it (the text the data file keeps):
/// unfolds, splits group, name, parameters and value. Nothing when the text is not one card
/// between BEGIN:VCARD and END:VCARD.
std::optional<FullCard> Read40(const QByteArray& text);

}  // namespace Vcf
