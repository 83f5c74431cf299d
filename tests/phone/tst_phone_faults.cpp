// The program under the faults of real disks: on a full file system it saves or says that it
// did not, and keeps every old file whole; a side file that cannot be read and a data file with
// a damaged page are reported, and the lists' files keep what they hold.
#include "calls/CallLog.h"
#include "logview/ViewLog.h"
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "store/ProgramDir.h"
#include "store/RecordManager.h"
#include "store/Store.h"
#include "tests/support/FullDisk.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/SyscallFaults.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QByteArray kNames = "A\r\n-Adams, Al\r\nB\r\n?\r\nReindex\r\n";
const QByteArray kClasses = "Family\r\n-Adams, Al\r\nWork\r\n";
const QByteArray kCompanies = "A\r\n-Acme: Adams, Al\r\nB\r\n?\r\n";
const QByteArray kLog = "   DATE       TIME    MM:SS     PHONE        NAME\r\n"
                        "12-20-2026  10:15:00  03:12  555-0101  Adams, Al\r\nCalled back\r\n";

const char* const kSideFiles[] = {"Kro_Phon.0", "Kro_Phon.1", "Kro_Phon.2"};

/// Every file of the directory with its content, the data file, its log and the filler of a
/// full disk aside.
QMap<QString, QByteArray> Files(const QString& dir)
{
    QMap<QString, QByteArray> out;
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (info.fileName() != QStringLiteral("filler") && !info.fileName().startsWith(QStringLiteral("Kro_Phon.dta")))
            out.insert(info.fileName(), ReadAll(info.filePath()));
    }
    return out;
}

bool StartsWithAnyOf(const QString& text, const QStringList& starts)
{
    return std::any_of(starts.begin(), starts.end(), [&](const QString& s) { return text.startsWith(s); });
}

}  // namespace

class TestPhoneFaults : public QObject {
    Q_OBJECT

    FullDisk* m_disk = nullptr;
    PhoneFixture m_fixture;

    QString File(const QString& name) const { return ProgramDir() + u'/' + name; }

    /// The program directory with a phone book of one entry, one call and its side files.
    void MakeBook()
    {
        QVERIFY(Write(File(QStringLiteral("Kro_Phon.0")), kNames));
        QVERIFY(Write(File(QStringLiteral("Kro_Phon.1")), kClasses));
        QVERIFY(Write(File(QStringLiteral("Kro_Phon.2")), kCompanies));
        QVERIFY(Write(File(QStringLiteral("Kro_Phon.log")), kLog));
        QCOMPARE(InsertContact(QStringLiteral("Adams"), QStringLiteral("Al"), QStringLiteral("Acme//1 Road"),
                               QStringLiteral("Family"), QStringLiteral("555-0101")),
                 Btr::Success);
        QVERIFY(MarkListsCurrent(ProgramDir()));
    }

    /// A program directory on a file system of its own, to be filled up.
    bool OpenOnOwnDisk()
    {
        m_disk = new FullDisk;
        return m_disk->Mount(1024) && m_fixture.OpenIn(m_disk->Path());
    }

    void PickEntry(Phone& phone, const QString& text)
    {
        QListView* list = phone.Out1[0];
        const int row = int(phone.Lists.Out[0].AllLines().indexOf(text.toLatin1()));
        const QModelIndex item = list->model()->index(row, 0);
        QVERIFY2(item.isValid(), qPrintable(text));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void cleanup()
    {
        SyscallFaults::Reset();
        m_fixture.Close();
        delete std::exchange(m_disk, nullptr);
    }

    // Leaving with changed lists on a full disk: the message names the files, which stay whole.
    void exitOnAFullDisk()
    {
        if (!OpenOnOwnDisk())
            QSKIP("mounting a file system of its own needs root");
        MakeBook();
        // The entry is in the data file itself, so that closing it frees no room.
        CloseDataFile();
        QVERIFY(OpenDataFile());
        const QMap<QString, QByteArray> before = Files(ProgramDir());
        {
            QVERIFY(m_fixture.Show());
            Phone& phone = *m_fixture.Window();
            ContactRecord r;
            r.Set(Field::LastName, QStringLiteral("Baker"));
            phone.Lists.AddToLists(r);
            QVERIFY(m_disk->Fill());
            phone.close();
        }
        const QStringList shown = MsgBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("The lists could not be saved; their files keep the lists as they were:")),
                 qPrintable(shown[0]));
        for (const char* name : kSideFiles) {
            QVERIFY(shown[0].contains(File(QString::fromLatin1(name))));
            QCOMPARE(ReadAll(File(QString::fromLatin1(name))), before.value(QString::fromLatin1(name)));
        }
    }

    // Saving a changed entry on a full disk: either the entry and its calls are saved, or the
    // user is told what was not, and the log keeps its old text.
    void saveOnAFullDisk()
    {
        if (!OpenOnOwnDisk())
            QSKIP("mounting a file system of its own needs root");
        MakeBook();
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        PickEntry(phone, QStringLiteral("    Adams, Al"));
        QCOMPARE(phone.tFName->text(), QStringLiteral("Al"));
        phone.tFName->setText(QStringLiteral("Bo"));
        QVERIFY(m_disk->Fill());
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        phone.b_Save->click();
        const QStringList shown = MsgBoxSeam::TakeShown();
        QCOMPARE(shown.value(0), QStringLiteral("Save changed entry?"));
        QCOMPARE(shown.size(), 2);
        const QByteArray log = ReadAll(LogPath());
        if (shown[1] == QStringLiteral("Saved")) {
            QVERIFY(log.contains("Adams, Bo"));
        } else {
            QVERIFY2(StartsWithAnyOf(shown[1], {QStringLiteral("Btrieve Error"),
                                                QStringLiteral("The entry was saved, but its calls in the call log keep the old name:")}),
                     qPrintable(shown[1]));
            QCOMPARE(log, kLog);
        }
    }

    // The log viewer's write-back on a full disk says so, and the log keeps its old text.
    void viewerWriteBackOnAFullDisk()
    {
        if (!OpenOnOwnDisk())
            QSKIP("mounting a file system of its own needs root");
        MakeBook();
        Phone& phone = m_fixture.Build();
        {
            ViewLog viewer(&phone);
            viewer.Text1->setText(QStringLiteral("Edited\n"));
            QVERIFY(m_disk->Fill());
            MsgBoxSeam::QueueAnswer(kAnswerYes);
            viewer.done(0);
        }
        const QStringList shown = MsgBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0], QStringLiteral("Save changes?"));
        QVERIFY2(shown[1].startsWith(QStringLiteral("The changes could not be saved; the call log keeps its old text:")),
                 qPrintable(shown[1]));
        QCOMPARE(ReadAll(LogPath()), kLog);
    }

    // A side file that fails part-way at start is reported, and at exit it keeps what it holds.
    void unreadableSideFileAtStart()
    {
        QVERIFY(m_fixture.Open());
        MakeBook();
        const QString path = File(QStringLiteral("Kro_Phon.1"));
        {
            SyscallFaults::readFailsOnly = QFile::encodeName(QFileInfo(path).canonicalFilePath()).toStdString();
            SyscallFaults::readBytesBeforeFailing = 10;
            Phone& phone = m_fixture.Build();
            SyscallFaults::Reset();
            const QStringList shown = MsgBoxSeam::TakeShown();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].startsWith(QStringLiteral("A list file could not be read; its list is incomplete and will not be saved:\r")
                                         + path + QStringLiteral(": ")),
                     qPrintable(shown[0]));
            QVERIFY(shown[0].endsWith(QStringLiteral("Click \"Reindex\" in the NAMES list to rebuild the lists from the data file.")));
            QCOMPARE(phone.Lists.Out[1].AllLines(), Lines{"Family"});
            ContactRecord r;
            r.Set(Field::LastName, QStringLiteral("Baker"));
            phone.Lists.AddToLists(r);
            phone.close();
        }
        QCOMPARE(ReadAll(path), kClasses);
        QVERIFY(ReadAll(File(QStringLiteral("Kro_Phon.0"))).contains("-Baker,"));
    }

    // Lists that missed the entries saved in a run that ended without writing them (a kill)
    // are rebuilt at start, and the status line says so; a class they brought gets its
    // heading, and the class box offers it.
    void listsBehindAreRebuiltAtStart()
    {
        QVERIFY(m_fixture.Open());
        MakeBook();
        // Saved by a run that was killed before it wrote the lists.
        QCOMPARE(InsertContact(QStringLiteral("Baker"), QStringLiteral("Bo"), QStringLiteral("//"), QStringLiteral("Golf")),
                 Btr::Success);
        Phone& phone = m_fixture.Build();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList());
        QCOMPARE(phone.Lists.Out[0].AllLines(), (Lines{"A", "    Adams, Al", "B", "    Baker, Bo", "?", "Reindex"}));
        QCOMPARE(phone.Lists.Out[1].AllLines(), (Lines{"Family", "    Adams, Al", "Golf", "    Baker, Bo", "Work"}));
        QVERIFY(phone.Combo1->findText(QStringLiteral("Golf")) >= 0);
        QCOMPARE(phone.Label1[8]->text(), QStringLiteral("The lists missed the last run's changes and were rebuilt."));
        QVERIFY(phone.Lists.ListsChanged);

        // Lists written at the data file's last change are left as they are.
        phone.close();
        QVERIFY(OpenDataFile());
        Phone& again = m_fixture.Build();
        QCOMPARE(again.Label1[8]->text(), QStringLiteral("Press F1 for help on the box you are in."));
        QVERIFY(!again.Lists.ListsChanged);
    }

    // A re-index that meets a damaged page says how far it got, and the lists stay as they were.
    void reindexOfADamagedDataFile()
    {
        QVERIFY(m_fixture.Open());
        MakeBook();
        for (int i = 0; i < 300; ++i)
            QCOMPARE(InsertContact(QStringLiteral("Name%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Al")), Btr::Success);
        QVERIFY(MarkListsCurrent(ProgramDir()));
        CloseDataFile();
        QFile data(File(QStringLiteral("Kro_Phon.dta")));
        QVERIFY(data.open(QIODevice::ReadWrite));
        QVERIFY(data.seek(data.size() / 4096 / 2 * 4096));
        QCOMPARE(data.write(QByteArray(4096, '\xab')), 4096);
        data.close();
        QVERIFY(OpenDataFile());
        const QMap<QString, QByteArray> before = Files(ProgramDir());
        {
            QVERIFY(m_fixture.Show());
            Phone& phone = *m_fixture.Window();
            PickEntry(phone, QStringLiteral("Reindex"));
            const QStringList shown = MsgBoxSeam::TakeShown();
            QCOMPARE(shown.size(), 1);
            const QRegularExpression text(QStringLiteral(
                "^Reindexing stopped after (\\d+) entries \\(the last one read: Name\\d\\d\\d, Al\\): the data file is damaged "
                "\\(Btrieve Error  2\\)\\.\rThe lists are kept as they were\\.$"));
            QVERIFY2(text.match(shown[0]).hasMatch(), qPrintable(shown[0]));
            QCOMPARE(phone.Lists.Out[0].AllLines(), (Lines{"A", "    Adams, Al", "B", "?", "Reindex"}));
            phone.close();
        }
        QCOMPARE(Files(ProgramDir()), before);
    }
};

QTEST_MAIN(TestPhoneFaults)
#include "tst_phone_faults.moc"
