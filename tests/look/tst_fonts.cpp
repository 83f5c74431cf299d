// Tests of the two typefaces as the program loads them: the bitmap faces without their boxes,
// kept in the user's cache after the first start, and made again when the cache is damaged.
#include "look/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest>

class TestFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A run started by this test looks into the cache it is given.
        const QString given = qEnvironmentVariable("KRO_TEST_FONT_CACHE");
        m_cache = given.isEmpty() ? m_temp.path() : given;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache));
        if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/fixedsys.ttf")))
            QSKIP("fonts-wine is not installed");
    }

    void facesLoad()
    {
        QVERIFY(QFontInfo(SansSerifFont(8.25)).family() != QStringLiteral("DejaVu Sans"));
        const QFont fixedsys = FixedsysFont(9);
        QVERIFY(QFontInfo(fixedsys).family() != QStringLiteral("DejaVu Sans Mono"));
        // The face's box for "€" is gone, so the letter comes from the fallback face.
        const QRawFont raw = QRawFont::fromFont(fixedsys);
        QVERIFY(raw.supportsCharacter(u'A'));
        QVERIFY(!raw.supportsCharacter(u'\u20ac'));
    }

    // On a scaled screen each face becomes a scalable one of its shape and size; at ratio 1
    // and for faces that scale already nothing changes.
    void fontForRatio_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("sans at ratio 1") << SansSerifFont(8.25) << 1.0 << QFontInfo(SansSerifFont(8.25)).family() << 8.25 << false;
        QTest::newRow("sans at 2") << SansSerifFont(8.25) << 2.0 << QStringLiteral("Tahoma") << 8.25 << false;
        QTest::newRow("sans at 1.25") << SansSerifFont(8.25) << 1.25 << QStringLiteral("Tahoma") << 8.25 << false;
        QTest::newRow("large sans at 3") << SansSerifFont(12) << 3.0 << QStringLiteral("Tahoma") << 12.0 << false;
        QTest::newRow("bold sans at 1.5") << SansSerifFont(12, true) << 1.5 << QStringLiteral("Liberation Sans") << 12.0 << true;
        QTest::newRow("bold sans at ratio 1") << SansSerifFont(12, true) << 1.0 << QStringLiteral("DejaVu Sans") << 12.0 << true;
        QTest::newRow("fixedsys at 2") << FixedsysFont(9) << 2.0 << QStringLiteral("Liberation Mono") << 10.0 << true;
        QTest::newRow("fixedsys at ratio 1") << FixedsysFont(9) << 1.0 << QFontInfo(FixedsysFont(9)).family() << 9.0 << false;
        QTest::newRow("another face") << QFont(QStringLiteral("DejaVu Sans Mono"), 9) << 2.0 << QStringLiteral("DejaVu Sans Mono") << 9.0 << false;
    }
    void fontForRatio()
    {
        QFETCH(QFont, font);
        QFETCH(qreal, ratio);
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        QFont struck = font;
        struck.setStrikeOut(true);
        const QFont scaled = FontForRatio(struck, ratio);
        // The face is the one installed, and no bitmap face.
        const QFontInfo info(scaled);
        QCOMPARE(info.family(), family);
        QCOMPARE(scaled.pointSizeF(), points);
        QCOMPARE(info.bold(), bold);
        QCOMPARE(scaled.strikeOut(), true);
        if (ratio != 1.0)
            QVERIFY(QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()));
    }

    // Under ctest the faces are only those of the font packages the Makefile installs: a face
    // another package brought (fonts-dejavu-extra comes with Java, say) must not make a test pass.
    void onlyTheInstalledPackagesFaces()
    {
        const QString config = qEnvironmentVariable("FONTCONFIG_FILE");
        if (config.isEmpty())
            QSKIP("not run under ctest's font configuration");
        const QString faces = QFileInfo(config).absolutePath() + QStringLiteral("/faces/");
        QProcess list;
        list.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("file")});
        QVERIFY(list.waitForFinished(60000));
        const QStringList files = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!files.isEmpty());
        for (const QString& file : files)
            QVERIFY2(file.startsWith(faces), qPrintable(file));
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Condensed")));
    }

    // A card's name in its own script is drawn by some installed face: Cyrillic and Greek by
    // DejaVu, Chinese and Japanese by the fallback face, never as empty boxes. (Hangul would
    // take a Korean face of 30 MB more.)
    void namesInEveryScriptHaveAFace_data()
    {
        QTest::addColumn<QFontDatabase::WritingSystem>("system");
        QTest::addColumn<QString>("name");
        QTest::newRow("Cyrillic") << QFontDatabase::Cyrillic << QStringLiteral(u"Иванов");
        QTest::newRow("Greek") << QFontDatabase::Greek << QStringLiteral(u"Νίκος");
        QTest::newRow("Chinese") << QFontDatabase::SimplifiedChinese << QStringLiteral(u"李娜");
        QTest::newRow("Japanese") << QFontDatabase::Japanese << QStringLiteral(u"山田");
    }

    void namesInEveryScriptHaveAFace()
    {
        QFETCH(QFontDatabase::WritingSystem, system);
        QFETCH(QString, name);
        bool drawn = false;
        for (const QString& family : QFontDatabase::families(system)) {
            const QRawFont raw = QRawFont::fromFont(QFont(family), system);
            drawn = drawn || std::all_of(name.begin(), name.end(), [&](QChar c) { return raw.supportsCharacter(c); });
        }
        QVERIFY2(drawn, qPrintable(QFontDatabase::families(system).join(u',')));
    }

    void cacheKeepsTheFaces()
    {
        SansSerifFont(8.25);
        FixedsysFont(9);
        const QStringList faces = Faces();
        QCOMPARE(faces.size(), 2);
        QMap<QString, QByteArray> made;
        for (const QString& face : faces)
            made[face] = Bytes(face);
        // A start on the cache takes the faces from it and leaves them as they are.
        QVERIFY(StartOnCache());
        for (const QString& face : faces)
            QCOMPARE(Bytes(face), made[face]);

        // A damaged entry, cut short or not a face at all, is made again.
        for (const QByteArray& damage : {made.first().left(100), QByteArray("not a font")}) {
            for (const QString& face : faces) {
                QFile file(face);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(damage);
            }
            QVERIFY(StartOnCache());
            QCOMPARE(Faces(), faces);
            for (const QString& face : faces)
                QCOMPARE(Bytes(face), made[face]);
        }
    }

private:
    QStringList Faces() const
    {
        QStringList faces;
        const QDir dir(m_cache + QStringLiteral("/kro-phon/fonts"));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            faces.append(dir.filePath(name));
        return faces;
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // This test's facesLoad in a new process on the same cache.
    bool StartOnCache() const
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KRO_TEST_FONT_CACHE"), m_cache);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("facesLoad")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            qWarning("%s", child.readAllStandardOutput().constData());
            return false;
        }
        return true;
    }

    QTemporaryDir m_temp;
    QString m_cache;
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
