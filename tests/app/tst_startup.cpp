// Start-up: a data file that is missing or not ours ends the program before any window,
// with its messages and the file untouched; a good one shows the main window.
#include "AppMain.h"
#include "MessageBox.h"
#include "ProgramDir.h"
#include "RecordManager.h"
#include "Store.h"

#include <QTimer>
#include <QtTest>

// Notes whether any window was shown while it exists.
struct ShowWatch : QObject {
    bool shown = false;
    ShowWatch() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        shown |= e->type() == QEvent::Show && o->isWidgetType();
        return false;
    }
};

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        SetProgramDir(m_dir->path());
        MsgBoxSeam::Begin();
    }
    void cleanup()
    {
        MsgBoxSeam::End();
        SetProgramDir({});
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("missing") << QByteArray() << QStringList{"Error trying to access KRO_PHON.DTA file.",
                                                                "Btrieve Error  12"};
        QTest::newRow("text file") << QByteArray("Smith;555-1234\r\n") << QStringList{"Btrieve Error  30"};
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, shown);
        const QString path = m_dir->filePath(QStringLiteral("Kro_Phon.dta"));
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ShowWatch watch;
        QCOMPARE(Main(), 1);
        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
        QVERIFY(!watch.shown);
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // ... and removes what a crash left of a file being replaced, and nothing else.
    void goodDataFileShowsTheWindow()
    {
        QFile f(m_dir->filePath(QStringLiteral("KRO_PHON.DTA")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString leftover = m_dir->filePath(QStringLiteral("Kro_Phon.log.Ab12Cd"));
        const QString kept = m_dir->filePath(QStringLiteral("Kro_Phon.log.backup1"));
        for (const QString& path : {leftover, kept}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString title;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible()) {
                    title = w->windowTitle();
                    w->close();
                }
            }
        });
        ShowWatch watch;
        QCOMPARE(Main(), 0);
        QVERIFY(watch.shown);
        QCOMPARE(title, QStringLiteral("Kro Phone Book"));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(QFile::exists(kept));
        unsigned short length = 2000;
        char record[2000];
        char key[60];
        QCOMPARE(btrcall(Btr::GetFirst, PosBlock, record, &length, key, 60, 0), Btr::FileNotOpen);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
