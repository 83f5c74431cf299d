// Transliteration of the characters the record cannot hold, run by run, through ICU.
#include "card/Scripts.h"

#include "store/Cp1252.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <memory>
#include <mutex>

namespace {

// Russian by BGN/PCGN first, as names are spelled in passports and newspapers ("Жуков" is
// "Zhukov", "Чехов" "Chekhov"), where ICU's Cyrillic-Latin gives ISO 9 ("Žukov", "Čehov", and
// "Zukov", "Cehov" once made ASCII). Any-Latin takes every other script (and the Cyrillic
// letters Russian lacks). The soft and hard signs (ʹ ʺ) and BGN's separating dot ("t·s") are
// dropped: a reader of the list would not say them; so are the invisible format characters a
// name copied from a web page carries (zero-width spaces, direction marks), which would
// otherwise be "?". Latin-ASCII last, so that a run the record cannot hold comes out as plain
// letters ("Pëtr" as "Petr", "lǐ nà" as "li na"), and a Latin letter outside Windows-1252 as its
// base letter ("ł" as "l").
constexpr char16_t kRules[] =
    u"Russian-Latin/BGN; Any-Latin; [\\p{Cf}\u00B7\u02B9\u02BA] Remove; Latin-ASCII";

// One transliterator, lent to one caller at a time: ICU's are not safe to share between
// threads, and the import reads its files on several. Building one takes tens of milliseconds,
// and its Any-Latin as long again for each script it first meets, far more than the few names
// of a phone book it turns take; one of each thread built them all again (a second of work
// for an import of 100,000 cards). Null when ICU lacks the rules (a build without its data):
// the runs then become "?".
struct Shared {
    Shared()
    {
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(icu::Transliterator::createInstance(icu::UnicodeString(kRules), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            transliterator.reset();
    }
    std::mutex mutex;
    std::unique_ptr<icu::Transliterator> transliterator;
};

Shared& SharedTransliterator()
{
    static Shared shared;
    return shared;
}

// Whether a text has letters in upper and lower case: Latin, Cyrillic, Greek... Chinese,
// Japanese, Korean, Arabic and Hebrew have none, and their Latin forms come in lower case.
bool HasCase(QStringView text)
{
    for (QChar c : text) {
        if (c.isUpper() || c.isLower())
            return true;
    }
    return false;
}

// Each word's first letter in upper case, as a name reads: Han-Latin writes "li na".
QString Capitalized(QString text)
{
    bool start = true;
    for (QChar& c : text) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c == u' ' || c == u'-';
    }
    return text;
}

// Each character (code point) the record cannot hold as "?".
void AppendHeld(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (Cp1252::CanEncode(text[i])) {
            out += text[i];
        } else {
            out += u'?';
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
    }
}

QString Transliterated(QStringView run)
{
    Shared& shared = SharedTransliterator();
    if (!shared.transliterator)
        return QString(run.size(), u'?');
    icu::UnicodeString text(run.utf16(), int32_t(run.size()));
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.transliterator->transliterate(text);
    }
    QString latin = QString::fromUtf16(text.getBuffer(), text.length());
    return HasCase(run) ? latin : Capitalized(latin);
}

}  // namespace

namespace Scripts {

QString ToRecordLetters(const QString& input)
{
    if (!NeedsTransliteration(input))
        return input;
    // Composed first: "e" and a combining acute are "é", which the record holds.
    const QString text = input.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        const bool held = Cp1252::CanEncode(text[i]);
        while (end < text.size() && Cp1252::CanEncode(text[end]) == held)
            ++end;
        const QStringView run = QStringView(text).sliced(i, end - i);
        if (held)
            out += run;
        else
            AppendHeld(out, Transliterated(run));
        i = end;
    }
    return out;
}

bool NeedsTransliteration(const QString& text)
{
    for (QChar c : text) {
        if (!Cp1252::CanEncode(c))
            return true;
    }
    return false;
}

}  // namespace Scripts
