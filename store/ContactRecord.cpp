// Field access on the contact record; the bytes are Windows-1252.
#include "store/ContactRecord.h"

#include "store/Cp1252.h"

namespace {

// Indexed by the Field value, so the rows must keep the enum's order. Each offset is the previous
// offset plus length, up to 400 + 1600 = kSize.
constexpr std::array<FieldLayout, 10> kLayout = {{
    {0, 30},     // LastName
    {30, 30},    // FirstName
    {60, 120},   // Business: company "//" business address
    {180, 120},  // HomeAddress
    {300, 15},   // Class
    {315, 15},   // Phone1
    {330, 15},   // Phone2
    {345, 15},   // Fax
    {360, 40},   // Email
    {400, 1600}, // Notes
}};

// text without its leading blanks; View is QStringView or QByteArrayView.
template <typename View>
View WithoutLeadingBlanks(View text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    return text;
}

template <typename View>
View WithoutTrailingBlanks(View text)
{
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

// The one rule of the name text, for text (QString) and for bytes (QByteArray): before, then
// the names joined by ", ", trimmed as trim says.
template <typename Text, typename View>
Text JoinNames(View before, View last, View first, NameTrim trim)
{
    if (trim != NameTrim::None) {
        last = WithoutTrailingBlanks(last);
        first = WithoutTrailingBlanks(first);
    }
    if (trim == NameTrim::Both || trim == NameTrim::EachName) {
        last = WithoutLeadingBlanks(last);
        first = WithoutLeadingBlanks(first);
    }
    Text text;
    text.reserve(before.size() + last.size() + 2 + first.size());
    text.append(before).append(last);
    if constexpr (std::is_same_v<Text, QString>)
        text.append(u", ");
    else
        text.append(", ");
    text.append(first);
    // Only the blank of ", " can end the whole, for a first name that is empty after trimming;
    // and the whole begins with a trimmed last name or with the comma.
    if (trim == NameTrim::Trailing || trim == NameTrim::Both)
        text.truncate(WithoutTrailingBlanks(View(text)).size());
    return text;
}

QByteArray Padded(const QString& text, int length)
{
    // Encode yields one byte per character, so cutting the text to length characters also bounds
    // the bytes, and the count of blanks appended below is never negative.
    QByteArray bytes = Cp1252::Encode(QStringView(text).left(length));
    bytes.append(length - bytes.size(), ' ');
    return bytes;
}

}  // namespace

FieldLayout LayoutOf(Field field)
{
    return kLayout[static_cast<int>(field)];
}

QString ContactRecord::Get(Field field) const
{
    const FieldLayout f = LayoutOf(field);
    return Cp1252::Decode(QByteArrayView(m_bytes.data() + f.offset, f.length));
}

QString ContactRecord::Trimmed(Field field) const
{
    // The blanks go before the decoding: a field is mostly padding (the notes' 1600 bytes).
    const FieldLayout f = LayoutOf(field);
    return Cp1252::Decode(WithoutTrailingBlanks(QByteArrayView(m_bytes.data() + f.offset, f.length)));
}

void ContactRecord::Set(Field field, const QString& text)
{
    const FieldLayout f = LayoutOf(field);
    const QByteArray bytes = Padded(text, f.length);
    // Padded returns exactly f.length bytes, so the copy overwrites what a longer old text left
    // and stays within the field.
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + f.offset);
}

QString TrimRight(const QString& text)
{
    return text.left(WithoutTrailingBlanks(QStringView(text)).size());
}

QString TrimBlanks(const QString& text)
{
    return WithoutTrailingBlanks(WithoutLeadingBlanks(QStringView(text))).toString();
}

QString NameText(const QString& lastName, const QString& firstName, NameTrim trim)
{
    return JoinNames<QString, QStringView>({}, lastName, firstName, trim);
}

QByteArray NameTextBytes(QByteArrayView lastName, QByteArrayView firstName, QByteArrayView before)
{
    return JoinNames<QByteArray, QByteArrayView>(before, lastName, firstName, NameTrim::Trailing);
}

QByteArrayView BusinessBytes::Company() const
{
    return WithoutTrailingBlanks(separator < 0 ? field : field.first(separator));
}

QByteArrayView BusinessBytes::Address() const
{
    return separator < 0 ? QByteArrayView() : WithoutTrailingBlanks(field.sliced(separator + kBusinessSeparator.size()));
}

BusinessBytes SplitBusiness(QByteArrayView field)
{
    return {field, field.indexOf(kBusinessSeparator)};
}

Business SplitBusiness(const ContactRecord& record)
{
    // The bytes are parted and trimmed before the decoding: the field is mostly padding.
    const FieldLayout f = LayoutOf(Field::Business);
    const BusinessBytes business = SplitBusiness(QByteArrayView(record.Data() + f.offset, f.length));
    return {Cp1252::Decode(business.Company()), Cp1252::Decode(business.Address())};
}

bool InClass(const ContactRecord& record, const QString& className)
{
    const QString wanted = TrimRight(className);
    return wanted.isEmpty() || record.Trimmed(Field::Class).compare(wanted, Qt::CaseInsensitive) == 0;
}

QString JoinBusiness(const QString& company, const QString& address)
{
    QString field = TrimRight(company);
    field += QLatin1StringView(kBusinessSeparator);
    field += address;
    return field;
}

QByteArray MakeKey(const QString& lastName, const QString& firstName)
{
    // The widths match the first two rows of kLayout, so the result equals Key() of a record set
    // with these names.
    return Padded(lastName, 30) + Padded(firstName, 30);
}
