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
    /// As written, quotes taken off; a list given as "a,b" is two values. A line end in a
    /// value is LF, as RFC 6868's "^n" reads; no values at all is a parameter written bare
    /// (2.1's "TEL;CELL" kept as it came).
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
    /// Sets (or with no values removes) a parameter: every parameter of the name (compared
    /// without regard to case) gives way to one, in upper case, where the first of them stood.
    void SetParam(const char* name, const QStringList& values);

    /// The value's components, split at each unescaped ";" and unescaped (N, ADR, ORG, GENDER).
    QStringList Components() const;
    /// The value as one text, unescaped (TEL, EMAIL, FN, NOTE); an unescaped ";" stays ";".
    QString Text() const;
    /// Sets the value from components (escaped and joined by ";") or from one text (escaped).
    /// A link (URL, PHOTO's data: URI, a tel: link) is no text: set value itself, since 4.0
    /// escapes no "," in a URI.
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

/// Appends one content line to out folded after 75 octets, never inside a UTF-8 character
/// (each continuation begins with a blank, which counts towards its 75), and its CR LF.
void AppendFolded(QByteArray& out, QByteArrayView line);

/// The card as vCard 4.0 text: BEGIN:VCARD, VERSION:4.0, the properties in order, END:VCARD;
/// UTF-8, CR LF line ends, lines folded at 75 octets without cutting a UTF-8 character. Names
/// are written in upper case; a parameter value is quoted when it holds ":" ";" or ",", and
/// "^", double quotes and line ends in it are written as RFC 6868 says. A card without FN gets
/// the one 4.0 requires, made from N (in reading order: "Dr. Anna Smith"), else from ORG's
/// first component, else empty, in front. Left out: BEGIN, END and VERSION among the
/// properties, and a property or parameter whose name holds a character that would end it
/// (":" ";" "." "=" a line end), which would leave the whole text unreadable.
/// Read40(Write40(card)) == card for every card with an FN whose names are in upper case,
/// whose values hold no raw line end (written as the "\n" it should have been) and whose
/// parameter values hold no CR (their line ends come back as LF).
QByteArray Write40(const FullCard& card);

/// The card as vCard 3.0 text for programs that read no later version: the same properties,
/// each in 3.0's spelling where the two differ (TYPE values in upper case, PREF=1 as TYPE=PREF,
/// a tel: link as the number, a data: URI as ENCODING=b with its TYPE, ANNIVERSARY as
/// X-ANNIVERSARY, KIND as X-ADDRESSBOOKSERVER-KIND, RELATED as an X-property); CR LF, folded.
/// RELATED is X-RELATED with its TYPE (3.0 has no relation; Apple's X-ABRELATEDNAMES would
/// need a label of its own), MEMBER X-ADDRESSBOOKSERVER-MEMBER beside Apple's KIND, GENDER
/// X-GENDER; a geo: link is "lat;lon", another PHOTO, LOGO or SOUND link VALUE=uri with
/// MEDIATYPE's subtype as TYPE, an address's LABEL parameter a LABEL property after it (same
/// group and TYPE); PREF other than 1, PID and ALTID are dropped, as 3.0 has no ranking and
/// no alternatives. The FN and N both versions require are written in front where missing
/// (FN as Write40 makes it, N empty).
QByteArray Write30(const FullCard& card);

/// Reads one card of vCard 4.0 text as Write40 writes it (the text the data file keeps):
/// unfolds (a line end and a blank or tab, CR LF or LF alone), splits group, name,
/// parameters (quoted values, comma lists, RFC 6868's "^" escapes) and value, which stays
/// escaped as written. Names come in upper case, the group as written; VERSION and blank
/// lines are skipped. Nothing when the text is not one card between BEGIN:VCARD and
/// END:VCARD (text around it, a second BEGIN, no END), or when a line is no content line
/// (no colon, a quote left open).
std::optional<FullCard> Read40(const QByteArray& text);

}  // namespace Vcf
