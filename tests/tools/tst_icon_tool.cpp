// kro_phon_images --icon SIZE FILE, as the build runs it for the desktop's icon theme: each
// size is the program's own drawing enlarged by a whole factor, pixel for pixel, and a size
// that is no multiple of 16, or a file that cannot be written, is refused with its exit code.
#include "look/Images.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString ImagesTool()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../KRO_PHON/kro_phon_images"));
}

int RunIconTool(const QStringList& args, QByteArray* err = nullptr)
{
    QProcess p;
    p.start(ImagesTool(), QStringList{QStringLiteral("--icon")} + args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (err != nullptr)
        *err = p.readAllStandardError();
    return p.exitCode();
}

}  // namespace

class TestIconTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void refused_data();
    void refused();
};

void TestIconTool::sizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("drawn");
    QTest::newRow("16") << 16 << 16;
    QTest::newRow("32") << 32 << 32;
    // 32 does not go into 48: the 16-pixel drawing, three times over, instead of a blur.
    QTest::newRow("48") << 48 << 16;
    QTest::newRow("64") << 64 << 32;
    QTest::newRow("128") << 128 << 32;
    QTest::newRow("256") << 256 << 32;
}

void TestIconTool::sizes()
{
    QFETCH(int, size);
    QFETCH(int, drawn);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("icon.png"));
    QCOMPARE(RunIconTool({QString::number(size), file}), 0);
    QImage icon(file, "PNG");
    QCOMPARE(icon.size(), QSize(size, size));
    icon = icon.convertToFormat(QImage::Format_RGB32);
    const QImage original = ProgramIcon().pixmap(QSize(drawn, drawn)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(original.size(), QSize(drawn, drawn));
    const int factor = size / drawn;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (icon.pixel(x, y) != original.pixel(x / factor, y / factor))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not the drawing's (%3, %4)")
                                     .arg(x).arg(y).arg(x / factor).arg(y / factor)));
        }
    }
}

void TestIconTool::refused_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<int>("code");
    QTest::newRow("not a multiple of 16") << "40" << true << 2;
    QTest::newRow("zero") << "0" << true << 2;
    QTest::newRow("negative") << "-32" << true << 2;
    QTest::newRow("too large") << "1040" << true << 2;
    QTest::newRow("not a number") << "large" << true << 2;
    QTest::newRow("no such directory") << "32" << false << 1;
}

void TestIconTool::refused()
{
    QFETCH(QString, size);
    QFETCH(bool, writable);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString file = dir.filePath(writable ? QStringLiteral("icon.png") : QStringLiteral("missing/icon.png"));
    QByteArray err;
    QCOMPARE(RunIconTool({size, file}, &err), code);
    QVERIFY2(err.contains("kro_phon_images: " + file.toUtf8()) || err.contains("kro_phon_images: " + size.toUtf8() + ": "), err.constData());
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestIconTool)
#include "tst_icon_tool.moc"
