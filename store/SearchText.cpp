// Folding for the full-text index, the words an entry gives it, and the query a search becomes.
#include "store/SearchText.h"

#include "store/ContactRecord.h"
#include "store/Cp1252.h"

#include <QList>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Letters that keep their own form under NFKD, written the way a user without them types them;
// typographic quotes and dashes as the keyboard's own.
QString Spelled(char16_t c)
{
    switch (c) {
    case u'\u00DF': return QStringLiteral("ss");
    case u'\u00E6': return QStringLiteral("ae");
    case u'\u0153': return QStringLiteral("oe");
    case u'\u00F8': return QStringLiteral("o");
    case u'\u00F0': return QStringLiteral("d");
    case u'\u00FE': return QStringLiteral("th");
    case u'\u0111': return QStringLiteral("d");
    case u'\u0142': return QStringLiteral("l");
    case u'\u0131': return QStringLiteral("i");
    case u'\u2018':
    case u'\u2019':
    case u'\u201A':
    case u'\u201B': return QStringLiteral("'");
    case u'\u201C':
    case u'\u201D':
    case u'\u201E': return QStringLiteral("\"");
    case u'\u2013':
    case u'\u2014': return QStringLiteral("-");
    default: return QString(QChar(c));
    }
}

// The folded form of each Windows-1252 byte, as UTF-8: the index's words are made of these.
const std::array<std::string, 256>& FoldedBytes()
{
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            t[size_t(b)] = SearchText::Fold(Cp1252::Decode(QByteArrayView(&byte, 1))).toStdString();
        }
        return t;
    }();
    return table;
}

// Appends text, keeping one blank between words.
void Append(std::string& out, const std::string& text)
{
    for (const char c : text) {
        if (c != ' ' || out.empty() || out.back() != ' ')
            out.push_back(c);
    }
}

void AppendFolded(std::string& out, const char* bytes, int length)
{
    // A field is mostly its padding.
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    const auto& folded = FoldedBytes();
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b > ' ' && b < 0x7F && (b < 'A' || b > 'Z'))
            out.push_back(char(b));
        else
            Append(out, folded[b]);
    }
    Append(out, " ");
}
void AppendDigits(std::string& out, const char* bytes, int length)
{
    const size_t before = out.size();
    for (int i = 0; i < length; ++i) {
        if (bytes[i] >= '0' && bytes[i] <= '9')
            out.push_back(bytes[i]);
    }
    if (out.size() != before)
        out.push_back(' ');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A word as a phone number is written: digits, with brackets, dashes, dots, slashes or a plus.
bool IsPhoneWord(QStringView word)
{
    bool digit = false;
    for (const QChar c : word) {
        if (IsDigit(c))
            digit = true;
        else if (!QStringView(u"()-./+").contains(c))
            return false;
    }
    return digit;
}

// What the index puts before each word.
constexpr char kWordStart[] = "  ";

std::string Quoted(const std::string& text)
{
    std::string q = "\"";
    for (const char c : text) {
        q.push_back(c);
        if (c == '"')
            q.push_back('"');
    }
    q.push_back('"');
    return q;
}

}  // namespace

namespace SearchText {

QString Fold(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        if (c.isSpace() || category == QChar::Other_Control) {
            if (!out.endsWith(u' '))
                out.append(u' ');
            continue;
        }
        out.append(Spelled(c.toCaseFolded().unicode()));
    }
    return out;
}

std::string IndexWords(const char* record, std::string_view cardWords)
{
    std::string out = " ";
    out.reserve(400);
    for (const Field f : {Field::LastName, Field::FirstName}) {
        const FieldLayout l = LayoutOf(f);
        AppendFolded(out, record + l.offset, l.length);
    }
    // The company and the business address, parted at the first "//" as the entry shows them.
    // A field without "//" is all company, and the empty address adds nothing.
    const FieldLayout biz = LayoutOf(Field::Business);
    const BusinessBytes business = SplitBusiness(QByteArrayView(record + biz.offset, biz.length));
    for (const QByteArrayView part : {business.Company(), business.Address()})
        AppendFolded(out, part.data(), int(part.size()));
    for (const Field f : {Field::HomeAddress, Field::Class, Field::Email, Field::Notes}) {
        const FieldLayout l = LayoutOf(f);
        AppendFolded(out, record + l.offset, l.length);
    }
    for (const Field f : {Field::Phone1, Field::Phone2, Field::Fax}) {
        const FieldLayout l = LayoutOf(f);
        AppendDigits(out, record + l.offset, l.length);
    }
    // The card's words as the record's; its numbers by their digits, as the phone boxes are,
    // so that a number is found however it is typed.
    if (!cardWords.empty()) {
        const QString folded = Fold(QString::fromUtf8(cardWords.data(), qsizetype(cardWords.size())));
        for (const QStringView word : QStringView(folded).split(u' ', Qt::SkipEmptyParts)) {
            const QByteArray bytes = word.toUtf8();
            if (IsPhoneWord(word))
                AppendDigits(out, bytes.constData(), int(bytes.size()));
            else
                out.append(bytes.constData(), size_t(bytes.size())).push_back(' ');
        }
    }
    // Each word once: a typed word never holds a blank, so it occurs in the entry exactly
    // when it occurs in one of its words, however often that word is repeated. Two blanks go
    // before each word, so that even one character has a trigram at a word's beginning.
    std::vector<std::string_view> words;
    std::string result;
    result.reserve(out.size() + 64);
    const std::string_view all(out);
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find(' ', at), all.size());
        const std::string_view word = all.substr(at, end - at);
        if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) {
            words.push_back(word);
            result.append(kWordStart).append(word);
        }
        at = end + 1;
    }
    return result;
}

Query BuildQuery(QStringView typed)
{
    const QString folded = Fold(typed);
    const QString wordStart = QString::fromLatin1(kWordStart);
    Query query;
    for (const QStringView word : QStringView(folded).split(u' ', Qt::SkipEmptyParts)) {
        std::vector<QString> forms{word.toString()};
        if (IsPhoneWord(word)) {
            QString digits;
            for (const QChar c : word) {
                if (IsDigit(c))
                    digits.append(c);
            }
            if (digits != word)
                forms.push_back(digits);
        }
        // A trigram needs three characters: a shorter word is looked for with the blanks before
        // it, at the beginning of a word.
        std::vector<std::string> texts;
        for (const QString& form : forms)
            texts.push_back((form.toUcs4().size() >= 3 ? form : wordStart + form).toStdString());
        std::string term = Quoted(texts[0]);
        for (size_t i = 1; i < texts.size(); ++i)
            term += " OR " + Quoted(texts[i]);
        if (texts.size() > 1)
            term = "(" + term + ")";
        query.match += (query.match.empty() ? "" : " AND ") + term;
    }
    return query;
}

}  // namespace SearchText
