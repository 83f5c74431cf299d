// The text of a printed list's PDF file as poppler's pdfinfo and pdftotext read it: its pages,
// and the lines of each column, so that a test sees what went where.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace PdfText {

/// The output of pdftotext (UTF-8) with args before the file, or an empty text on failure.
inline QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The number of pages and their size in points, from pdfinfo; 0 pages when it fails.
struct Info {
    int pages = 0;
    double width = 0;
    double height = 0;
};
inline Info InfoOf(const QString& path)
{
    const QString out = Run(QStringLiteral("pdfinfo"), {path});
    Info info;
    info.pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out).captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
    return info;
}

/// The whole text of the file, pages apart.
inline QString All(const QString& path)
{
    return Run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

/// The non-empty lines of each column, page by page, left column before right: the text
/// between the title (with the 15 mm margin above it) and the page number at the foot.
inline QList<QStringList> Columns(const QString& path)
{
    const Info info = InfoOf(path);
    QList<QStringList> columns;
    const int top = 59;
    const int height = int(info.height) - 55 - top;
    for (int page = 1; page <= info.pages; ++page) {
        for (int half = 0; half < 2; ++half) {
            const int x = half == 0 ? 0 : int(info.width / 2) + 1;
            const QString text = Run(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                      QStringLiteral("-x"), QString::number(x), QStringLiteral("-y"), QString::number(top),
                                      QStringLiteral("-W"), QString::number(int(info.width / 2) - 1), QStringLiteral("-H"),
                                      QString::number(height), QStringLiteral("-nopgbrk"), path, QStringLiteral("-")});
            QStringList lines;
            for (const QString& line : text.split(u'\n')) {
                if (!line.trimmed().isEmpty())
                    lines.append(line.trimmed());
            }
            columns.append(lines);
        }
    }
    return columns;
}

}  // namespace PdfText
