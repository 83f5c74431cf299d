// The faces are loaded once, on first use, from fonts-wine's directory, which lies outside
// fontconfig's search path; what they lack is drawn from DejaVu.
#include "look/Fonts.h"

#include "store/Threads.h"
#include "store/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QStringList>
#include <QtEndian>

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <map>
#include <vector>

namespace {

constexpr char kWineFontDir[] = "/usr/share/wine/fonts";

quint32 ReadU32(const QByteArray& data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

void AppendU16(QByteArray* out, quint32 value)
{
    const char bytes[2] = {char((value >> 8) & 0xFF), char(value & 0xFF)};
    out->append(bytes, 2);
}

void WriteU32(QByteArray* data, qsizetype at, quint32 value)
{
    qToBigEndian<quint32>(value, data->data() + at);
}

// A character map (format 4, for Unicode) of the given characters and glyphs, code points
// below U+FFFF in rising order; empty when they do not fit into one.
QByteArray UnicodeCmap(const std::map<char16_t, quint32>& glyphs)
{
    struct Segment {
        quint32 start;
        quint32 end;
        quint32 delta;
    };
    std::vector<Segment> segments;
    for (const auto& [c, glyph] : glyphs) {
        Segment* last = segments.empty() ? nullptr : &segments.back();
        if (last != nullptr && c == last->end + 1 && ((glyph - c) & 0xFFFF) == last->delta)
            last->end = c;
        else
            segments.push_back({c, c, (glyph - c) & 0xFFFF});
    }
    // The map ends with the segment of U+FFFF, which maps to no glyph.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const quint32 count = quint32(segments.size());
    // The map's length is a 16-bit number.
    if (16 + 8 * count > 0xFFFF)
        return {};
    quint32 selector = 0;
    while ((2u << selector) <= count)
        ++selector;
    const quint32 searchRange = 2u << selector;

    QByteArray sub;
    AppendU16(&sub, 4);
    AppendU16(&sub, 16 + 8 * count);
    AppendU16(&sub, 0);
    AppendU16(&sub, 2 * count);
    AppendU16(&sub, searchRange);
    AppendU16(&sub, selector);
    AppendU16(&sub, 2 * count - searchRange);
    for (const Segment& s : segments)
        AppendU16(&sub, s.end);
    AppendU16(&sub, 0);
    for (const Segment& s : segments)
        AppendU16(&sub, s.start);
    for (const Segment& s : segments)
        AppendU16(&sub, s.delta);
    for (quint32 i = 0; i < count; ++i)
        AppendU16(&sub, 0);

    // Unicode (platform 0, encoding 3) and Windows Unicode (3, 1) both lead to the one map.
    QByteArray cmap;
    AppendU16(&cmap, 0);
    AppendU16(&cmap, 2);
    for (const quint32 platform : {0u, 3u}) {
        AppendU16(&cmap, platform);
        AppendU16(&cmap, platform == 0 ? 3 : 1);
        cmap.append(4, '\0');
        WriteU32(&cmap, cmap.size() - 4, 20);
    }
    return cmap + sub;
}

// The font file with its character map table replaced by cmap, which goes at the end; the
// font as it was when cmap is empty or the table directory cannot be read.
QByteArray WithCmap(const QByteArray& font, QByteArray cmap)
{
    if (cmap.isEmpty() || font.size() < 12 || ReadU32(font, 0) != 0x00010000)
        return font;
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    if (font.size() < 12 + 16 * qsizetype(tables))
        return font;
    QByteArray out = font;
    out.append((4 - out.size() % 4) % 4, '\0');
    const qsizetype at = out.size();
    const quint32 length = quint32(cmap.size());
    cmap.append((4 - cmap.size() % 4) % 4, '\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < cmap.size(); i += 4)
        sum += ReadU32(cmap, i);
    for (int i = 0; i < tables; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (font.mid(entry, 4) != "cmap")
            continue;
        WriteU32(&out, entry + 4, sum);
        WriteU32(&out, entry + 8, quint32(at));
        WriteU32(&out, entry + 12, length);
        return out + cmap;
    }
    return font;
}

// fonts-wine's bitmap faces give each character they lack a solid box of its own instead of
// leaving it out, so Qt would never look for it in another face: "€" in Fixedsys shows as a
// black block. The box is the one the face gives U+007F, a control character no face has a
// letter for. Returns the font with a character map of the characters it really draws, so
// that the rest comes from the fallback face; the font as it was when it has no such box.
QByteArray WithoutBoxes(const QByteArray& font)
{
    const QRawFont raw(font, 12);
    const quint32 boxGlyph = raw.isValid() ? raw.glyphIndexesForString(QStringLiteral("\u007f")).value(0) : 0;
    if (boxGlyph == 0)
        return font;
    auto image = [&raw](quint32 glyph) {
        return raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage box = image(boxGlyph);

    QList<QChar> chars;
    for (char32_t c = 0; c < 0xFFFF; ++c) {
        if (!QChar::isSurrogate(c))
            chars.append(QChar(char16_t(c)));
    }
    QList<quint32> indexes(chars.size());
    int count = int(indexes.size());
    if (!raw.glyphIndexesForChars(chars.constData(), int(chars.size()), indexes.data(), &count) ||
        count != chars.size())
        return font;
    std::map<quint32, bool> isBox;
    std::map<char16_t, quint32> kept;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const quint32 glyph = indexes[i];
        if (glyph == 0)
            continue;
        auto known = isBox.find(glyph);
        if (known == isBox.end())
            known = isBox.emplace(glyph, glyph == boxGlyph || image(glyph) == box).first;
        if (!known->second)
            kept.emplace(chars[i].unicode(), glyph);
    }
    return WithCmap(font, UnicodeCmap(kept));
}

// Finding the boxes takes longer than the rest of the start together; the face without them
// depends on the face's bytes alone, so it is kept in the user's cache directory under their
// hash. Empty when there is no cache directory.
QString CachedPath(const QByteArray& font)
{
    // Counts up whenever WithoutBoxes makes other bytes of the same face.
    constexpr char kVersion[] = "1";
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QByteArray hash = QCryptographicHash::hash(font + kVersion, QCryptographicHash::Sha256).toHex();
    return QDir(cache).filePath(QStringLiteral("kro-phon/fonts/%1.ttf").arg(QString::fromLatin1(hash)));
}

// fonts-wine has each face twice: as .fon files (sserife.fon, vgafix.fon) and as bitmap-only
// TrueType files with the same strikes. Qt loads the .fon files but takes no letter from them
// (each one comes from some other font), so only the TrueType files are used.
QString LoadFamily(const char* fileName, const QString& fallback, bool fromCache = true)
{
    QFile file(QDir(QString::fromLatin1(kWineFontDir)).filePath(QString::fromLatin1(fileName)));
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    const QByteArray font = file.readAll();
    const QString cached = CachedPath(font);
    QByteArray clean;
    QString error;
    const bool wasCached = fromCache && !cached.isEmpty() && ReadWholeFile(cached, &clean, &error) && !clean.isEmpty();
    if (!wasCached)
        clean = WithoutBoxes(font);
    const int id = QFontDatabase::addApplicationFontFromData(clean);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    // A face whose letters would come from another font is as good as missing.
    if (families.isEmpty() || !QRawFont::fromFont(QFont(families.first())).supportsCharacter(u'A')) {
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        // A damaged cache entry is made anew (and replaced, where the cache can be written).
        if (wasCached)
            return LoadFamily(fileName, fallback, false);
        return fallback;
    }
    // A cache that cannot be written is only made again at the next start.
    if (!wasCached && !cached.isEmpty() && QDir().mkpath(QFileInfo(cached).path()))
        ReplaceWholeFile(cached, clean, &error);
    return families.first();
}

const QString& SansSerifFamily()
{
    static const QString family = LoadFamily("ms_sans_serif.ttf", QStringLiteral("DejaVu Sans"));
    return family;
}

const QString& FixedsysFamily()
{
    static const QString family = LoadFamily("fixedsys.ttf", QStringLiteral("DejaVu Sans Mono"));
    return family;
}

// Wine's Tahoma is an outline face with the letters of "MS Sans Serif", in the same directory
// and so also outside fontconfig's search path. (Its bold face, tahomabd.ttf, is hardly
// heavier than the regular one, so it is not used.)
const QString& TahomaFamily()
{
    static const QString family = [] {
        const QDir dir(QString::fromLatin1(kWineFontDir));
        const int id = QFontDatabase::addApplicationFont(dir.filePath(QStringLiteral("tahoma.ttf")));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

// A face of fonts-liberation2, which lies in fontconfig's search path, or fallback without it.
QString LiberationFamily(const QString& family, const QString& fallback)
{
    return QFontDatabase::hasFamily(family) ? family : fallback;
}

// The characters the face lacks come from fallback, at the same size.
QFont MakeFont(const QString& family, const QString& fallback, qreal pt, QFont::StyleHint hint)
{
    QFont font(family);
    font.setFamilies(family == fallback ? QStringList{family} : QStringList{family, fallback});
    font.setStyleHint(hint);
    font.setPointSizeF(pt);
    return font;
}

}  // namespace

QFont SansSerifFont(qreal pt, bool bold)
{
    const QString fallback = QStringLiteral("DejaVu Sans");
    // Qt takes only the first strike of the bitmap face (the 8-point one, 13 pixels) and would
    // show every size in it: larger and bold text is set in DejaVu Sans instead.
    if (bold || pt > 9) {
        QFont font = MakeFont(fallback, fallback, pt, QFont::SansSerif);
        font.setBold(bold);
        return font;
    }
    return MakeFont(SansSerifFamily(), fallback, pt, QFont::SansSerif);
}

QFont FixedsysFont(qreal pt)
{
    QFont font = MakeFont(FixedsysFamily(), QStringLiteral("DejaVu Sans Mono"), pt, QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

QFont FontForRatio(const QFont& font, qreal ratio)
{
    if (qFuzzyCompare(ratio, 1.0))
        return font;
    const QString family = font.family();
    QFont scalable = font;
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    // SansSerifFont's DejaVu Sans stands for "MS Sans Serif" where the bitmap face has no strike
    // (bold and large text): Tahoma and Liberation Sans Bold are the closer shapes there too,
    // and narrower, so that "Notes:" in the calling window fits its label, as it does not in
    // DejaVu Sans Bold.
    if (family == SansSerifFamily() || family == dejaVu) {
        // Tahoma's letters stand as high as those of "MS Sans Serif" at the same size.
        static const QString bold = LiberationFamily(QStringLiteral("Liberation Sans"), dejaVu);
        const QString face = font.bold() ? bold : TahomaFamily();
        scalable.setFamilies(face == dejaVu ? QStringList{face} : QStringList{face, dejaVu});
        return scalable;
    }
    if (family == FixedsysFamily() && family != QStringLiteral("DejaVu Sans Mono")) {
        // Fixedsys steps 8 pixels in its 9-point strike; both monospaced stand-ins step 0.6 of
        // their size, so they take 10 points for Fixedsys' 9.
        const QString dejaVuMono = QStringLiteral("DejaVu Sans Mono");
        static const QString mono = LiberationFamily(QStringLiteral("Liberation Mono"), dejaVuMono);
        scalable.setFamilies(mono == dejaVuMono ? QStringList{mono} : QStringList{mono, dejaVuMono});
        scalable.setBold(true);
        scalable.setPointSizeF(font.pointSizeF() * 10 / 9);
        return scalable;
    }
    return font;
}

FontConfigurationAhead::FontConfigurationAhead()
{
    // fontconfig reads the numbers of its files in the locale's way, and the application object
    // sets the locale from the environment as it starts: set here first, as it will set it, it
    // does not change under the reading.
    std::setlocale(LC_ALL, "");
    // Without a thread to spare (a user at the limit of processes) Qt reads it when it asks.
    m_reading = StartThread([] { FcInit(); }, WithoutThread::Never);
}

FontConfigurationAhead::~FontConfigurationAhead()
{
    Wait();
}

void FontConfigurationAhead::Wait()
{
    if (m_reading.valid())
        m_reading.wait();
}
