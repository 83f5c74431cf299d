// kro_phon_images DIR: writes the program's images into DIR as PNG files, and the icon as a
// Windows icon file for desktops that want one. kro_phon_images --icon SIZE FILE writes the
// icon alone at SIZE pixels, for the desktop's icon theme.
#include "look/Images.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QTextStream>
#include <QtEndian>

namespace {

constexpr int kIconColours = 16;

/// The image as 16 colours in a palette of its own colours, or a null image when it has more.
QImage ToSixteenColours(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> table;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            if (!table.contains(c)) {
                if (table.size() == kIconColours)
                    return {};
                table.append(c);
            }
        }
    }
    // Every colour is in the table, so the conversion is exact.
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

void PutLe16(QByteArray* out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out->append(b, 2);
}

void PutLe32(QByteArray* out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out->append(b, 4);
}

/// One icon image in the classic form: a bitmap header of twice the height, the palette,
/// the 4-bit colour rows bottom up, then the transparency mask (all opaque), rows padded to
/// 32 bits.
QByteArray IconBitmap(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const int colourRow = ((w * 4 + 31) / 32) * 4;
    const int maskRow = ((w + 31) / 32) * 4;
    QByteArray out;
    PutLe32(&out, 40);  // header size
    PutLe32(&out, quint32(w));
    PutLe32(&out, quint32(2 * h));
    PutLe16(&out, 1);  // planes
    PutLe16(&out, 4);  // bits per pixel
    PutLe32(&out, 0);  // no compression
    PutLe32(&out, quint32((colourRow + maskRow) * h));
    PutLe32(&out, 0);
    PutLe32(&out, 0);
    PutLe32(&out, kIconColours);
    PutLe32(&out, 0);
    for (int i = 0; i < kIconColours; ++i) {
        const QRgb c = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < w; ++x) {
            const int index = image.pixelIndex(x, y);
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    out.append(QByteArray(maskRow * h, '\0'));
    return out;
}

/// A Windows icon file holding the images given, each already reduced to 16 colours.
QByteArray IconFile(const QList<QImage>& images)
{
    QByteArray head;
    PutLe16(&head, 0);  // reserved
    PutLe16(&head, 1);  // an icon, not a cursor
    PutLe16(&head, quint16(images.size()));
    QByteArray body;
    quint32 offset = quint32(6 + 16 * images.size());
    for (const QImage& image : images) {
        const QByteArray bitmap = IconBitmap(image);
        head.append(char(image.width()));
        head.append(char(image.height()));
        head.append(char(kIconColours));
        head.append('\0');  // reserved
        PutLe16(&head, 1);  // planes
        PutLe16(&head, 4);  // bits per pixel
        PutLe32(&head, quint32(bitmap.size()));
        PutLe32(&head, offset);
        offset += quint32(bitmap.size());
        body.append(bitmap);
    }
    return head + body;
}

bool WriteFile(const QString& path, const QByteArray& data, QString* error)
{
    QString reason;
    if (!ReplaceWholeFile(path, data, &reason)) {
        *error = path + ": " + reason;
        return false;
    }
    return true;
}

bool WritePng(const QString& path, const QImage& image, QString* error)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        *error = path + ": " + QStringLiteral("cannot make the PNG image");
        return false;
    }
    return WriteFile(path, png, error);
}

constexpr int kLargestIcon = 1024;

bool WriteImages(const QDir& dir, QString* error)
{
    const QIcon icon = ProgramIcon();
    const QImage icon32 = ToSixteenColours(icon.pixmap(QSize(32, 32)).toImage());
    const QImage icon16 = ToSixteenColours(icon.pixmap(QSize(16, 16)).toImage());
    if (icon32.isNull() || icon16.isNull() || icon32.size() != QSize(32, 32) || icon16.size() != QSize(16, 16)) {
        *error = QStringLiteral("the program icon is not 32x32 and 16x16 pixels in 16 colours");
        return false;
    }
    const QImage strip = LetterStrip().toImage().convertToFormat(QImage::Format_Grayscale8);
    return WritePng(dir.filePath("KRO_PHON.png"), icon32, error)
           && WritePng(dir.filePath("KRO_PHON16.png"), icon16, error)
           && WritePng(dir.filePath("LetterStrip.png"), strip, error)
           && WritePng(dir.filePath("LetterMarker.png"), LetterMarker().toImage(), error)
           && WriteFile(dir.filePath("KRO_PHON.ico"), IconFile({icon32, icon16}), error);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Drawing needs a GUI application but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    QString error;
    if (args.size() == 4 && args[1] == QStringLiteral("--icon")) {
        bool number = false;
        const int size = args[2].toInt(&number);
        if (!number || size <= 0 || size > kLargestIcon || size % 16 != 0) {
            err << "kro_phon_images: " << args[2] << ": the icon's size is a multiple of 16 pixels up to "
                << kLargestIcon << "\n";
            return 2;
        }
        if (!WritePng(args[3], ProgramIconAt(size).convertToFormat(QImage::Format_RGB32), &error)) {
            err << "kro_phon_images: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (args.size() != 2) {
        err << "usage: kro_phon_images DIR\n"
               "       kro_phon_images --icon SIZE FILE\n"
               "Writes the program icon (KRO_PHON.png, KRO_PHON16.png, KRO_PHON.ico), the letter strip\n"
               "(LetterStrip.png) and the letter marker (LetterMarker.png) into DIR; or the program icon\n"
               "alone at SIZE x SIZE pixels (a multiple of 16) into the PNG file FILE.\n";
        return 2;
    }
    const QDir dir(args[1]);
    if (!dir.exists()) {
        err << "kro_phon_images: " << args[1] << ": no such directory\n";
        return 1;
    }
    if (!WriteImages(dir, &error)) {
        err << "kro_phon_images: " << error << "\n";
        return 1;
    }
    return 0;
}
