// The faces are loaded once, on first use, from fonts-wine's directory, which lies outside
// fontconfig's search path.
#include "Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

namespace {

constexpr char kWineFontDir[] = "/usr/share/wine/fonts";

// fonts-wine has each face twice: as .fon files (sserife.fon, vgafix.fon) and as bitmap-only
// TrueType files with the same strikes. Qt loads the .fon files but takes no letter from them
// (each one comes from some other font), so only the TrueType files are used.
QString LoadFamily(const char* fileName, const QString& fallback)
{
    const int id = QFontDatabase::addApplicationFont(QDir(QString::fromLatin1(kWineFontDir)).filePath(QString::fromLatin1(fileName)));
    if (id < 0)
        return fallback;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A face whose letters would come from another font is as good as missing.
    if (families.isEmpty() || !QRawFont::fromFont(QFont(families.first())).supportsCharacter(u'A')) {
        QFontDatabase::removeApplicationFont(id);
        return fallback;
    }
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

QFont MakeFont(const QString& family, qreal pt, QFont::StyleHint hint)
{
    QFont font(family);
    font.setStyleHint(hint);
    font.setPointSizeF(pt);
    return font;
}

}  // namespace

QFont SansSerifFont(qreal pt, bool bold)
{
    // Qt takes only the first strike of the bitmap face (the 8-point one, 13 pixels) and would
    // show every size in it: larger and bold text is set in DejaVu Sans instead.
    if (bold || pt > 9) {
        QFont font = MakeFont(QStringLiteral("DejaVu Sans"), pt, QFont::SansSerif);
        font.setBold(bold);
        return font;
    }
    return MakeFont(SansSerifFamily(), pt, QFont::SansSerif);
}

QFont FixedsysFont(qreal pt)
{
    QFont font = MakeFont(FixedsysFamily(), pt, QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}
