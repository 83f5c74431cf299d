// tel: links in the main window: the entry whose phone or fax holds the number is shown and
// its box dialed on the fake modem, the user asked which of several, a new entry made for an
// unknown number, a bad link or a busy window refused; and the dial without a modem handed to
// another program for tel: links (a script behind a desktop file of its own), never to us.
#include "calls/CallingWindow.h"
#include "calls/TelHandler.h"
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "phone/SaveOp.h"
#include "tests/support/FakeModem.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

#include <memory>

namespace {

const QString kPickUp = QStringLiteral("Pick up the phone and either press Enter or click OK.");
const QString kSaveToLog = QStringLiteral("Save to log file?");

/// Closes every calling window as soon as it shows, noting which phone box was struck through.
class CallingWindowCloser : public QObject {
public:
    CallingWindowCloser(Phone* phone)
        : m_phone(phone)
    {
        qApp->installEventFilter(this);
    }
    ~CallingWindowCloser() override { qApp->removeEventFilter(this); }

    QList<int> struckBoxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<CallingWindow*>(watched) != nullptr) {
            QTimer::singleShot(0, this, [this] {
                struckBoxes << (m_phone->tPhone[0]->font().strikeOut() ? 0 : m_phone->tPhone[1]->font().strikeOut() ? 1 : -1);
                if (auto* calling = qobject_cast<CallingWindow*>(QApplication::activeModalWidget()))
                    calling->close();
            });
        }
        return false;
    }

private:
    Phone* m_phone;
};

bool WriteExecutable(const QString& path, const QByteArray& text)
{
    return Write(path, text) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

class TestPhoneTel : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    QTemporaryDir m_desktop;  // XDG_DATA_HOME and XDG_CONFIG_HOME of the whole run
    const std::unique_ptr<Phone>& m_phone = m_fixture.Window();
    std::unique_ptr<FakeModem> m_modem;
    std::unique_ptr<CallingWindowCloser> m_closer;

    QString Desktop(const QString& name) const { return m_desktop.filePath(name); }

private Q_SLOTS:
    // The desktop of this run: our own entry for tel: links as the default, and a fake
    // dialer beside it that writes down the link it was started on. GIO reads the desktop
    // files once, so they are in place before the first look.
    void initTestCase()
    {
        QVERIFY(StartRecordManager());
        QVERIFY(m_desktop.isValid());
        QVERIFY(QDir().mkpath(Desktop(QStringLiteral("data/applications"))));
        QVERIFY(QDir().mkpath(Desktop(QStringLiteral("config"))));
        // Each program writes down the arguments it was started with.
        for (const char* program : {"fake-dialer", "own-program"}) {
            QVERIFY(WriteExecutable(Desktop(QString::fromLatin1(program)),
                                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n"));
        }
        QVERIFY(Write(Desktop(QStringLiteral("data/applications/") + kOwnDesktopId),
                      "[Desktop Entry]\nType=Application\nName=Kro Phone Book\nExec=" + Desktop("own-program").toUtf8()
                          + " %u\nMimeType=x-scheme-handler/tel;\n"));
        QVERIFY(Write(Desktop(QStringLiteral("data/applications/fake-dialer.desktop")),
                      "[Desktop Entry]\nType=Application\nName=Fake Dialer\nExec=" + Desktop("fake-dialer").toUtf8()
                          + " %u\nMimeType=x-scheme-handler/tel;\n"));
        // What update-desktop-database makes of the two desktop files, which GIO reads.
        QVERIFY(Write(Desktop(QStringLiteral("data/applications/mimeinfo.cache")),
                      "[MIME Cache]\nx-scheme-handler/tel=" + kOwnDesktopId.toUtf8() + ";fake-dialer.desktop;\n"));
        QVERIFY(Write(Desktop(QStringLiteral("config/mimeapps.list")),
                      "[Default Applications]\nx-scheme-handler/tel=" + kOwnDesktopId.toUtf8() + "\n"));
        qputenv("XDG_DATA_HOME", Desktop(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", Desktop(QStringLiteral("none")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", Desktop(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", Desktop(QStringLiteral("none")).toLocal8Bit());
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    void init()
    {
        QVERIFY(m_fixture.Open());
        QCOMPARE(InsertContact("Smith", "Anna", QStringLiteral("//"), {}, "(555) 123-4567", "555-0199", ""), Btr::Success);
        QCOMPARE(InsertContact("Jones", "Bob", QStringLiteral("//"), {}, "555-2222", "+1 555 123 4567", ""), Btr::Success);
        QCOMPARE(InsertContact("Brown", "Carl", QStringLiteral("//"), {}, "", "0201 123456", ""), Btr::Success);
        QCOMPARE(InsertContact("Doe", "Jane", QStringLiteral("//"), {}, "555-3333", "", "555-9876"), Btr::Success);
        m_modem = std::make_unique<FakeModem>();
        QVERIFY(m_modem->Open());
        qputenv("KRO_PHON_COM1", m_modem->Device().toLocal8Bit());
        qputenv("KRO_PHON_COM2", m_fixture.File(QStringLiteral("no-such-port")).toLocal8Bit());
        m_fixture.Build();
        m_phone->Lists.RebuildLists();
        m_phone->ProbeTimeout = std::chrono::milliseconds(2000);
        m_closer = std::make_unique<CallingWindowCloser>(m_phone.get());
        QVERIFY(m_fixture.Show());
        MsgBoxSeam::TakeShown();  // what the start said about the lists
        m_phone->tLName->setText(QStringLiteral("typed"));
    }
    void cleanup()
    {
        m_closer.reset();
        m_fixture.End();
        m_modem.reset();
        qunsetenv("KRO_PHON_COM1");
        qunsetenv("KRO_PHON_COM2");
        m_fixture.Close();
    }

    void openTelLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("choice");         // queued for the question which entry; -1: none
        QTest::addColumn<QStringList>("shown");  // before the dial's own messages
        QTest::addColumn<QString>("lastName");   // in the boxes afterwards
        QTest::addColumn<QString>("phone0");
        QTest::addColumn<int>("dialedBox");      // -1: nothing dialed
        QTest::addColumn<QByteArray>("dialed");
        const QString several = QStringLiteral(
            "The number +15551234567 is in several entries. Which one do you call?\rJones, Bob\rSmith, Anna");
        QTest::newRow("the first phone") << "tel:555-2222" << -1 << QStringList{} << "Jones" << "555-2222" << 0
                                         << QByteArray("ATDT555-2222;");
        QTest::newRow("the second phone, its country code left out")
            << "tel:+49-201-123456" << -1 << QStringList{} << "Brown" << "" << 1 << QByteArray("ATDT0201 123456;");
        QTest::newRow("several, the second chosen") << "tel:+1-555-123-4567" << 1 << QStringList{several} << "Smith"
                                                    << "(555) 123-4567" << 0 << QByteArray("ATDT(555) 123-4567;");
        QTest::newRow("several, the first chosen") << "tel:+1-555-123-4567" << 0 << QStringList{several} << "Jones"
                                                   << "555-2222" << 1 << QByteArray("ATDT+1 555 123 4567;");
        QTest::newRow("several, none chosen") << "tel:+1-555-123-4567" << -1 << QStringList{several} << "typed" << ""
                                              << -1 << QByteArray();
        QTest::newRow("a fax is shown, not dialed")
            << "tel:555-9876" << -1 << QStringList{"The number 5559876 is the fax of Doe, Jane; a fax is not dialed."}
            << "Doe" << "555-3333" << -1 << QByteArray();
        QTest::newRow("no entry: a new one") << "tel:555%200000" << -1 << QStringList{} << "" << "5550000" << 0
                                             << QByteArray("ATDT5550000;");
        QTest::newRow("letters") << "tel:555-CALL" << -1
                                 << QStringList{"The tel: link \"tel:555-CALL\" holds letters; a phone number has "
                                                "digits only. Nothing was dialed."}
                                 << "typed" << "" << -1 << QByteArray();
        QTest::newRow("empty") << "tel:" << -1
                               << QStringList{"The tel: link \"tel:\" holds no phone number. Nothing was dialed."}
                               << "typed" << "" << -1 << QByteArray();
        QTest::newRow("200 characters") << "tel:" + QString(200, u'5') << -1
                                        << QStringList{"The number of the tel: link \"tel:" + QString(36, u'5')
                                                       + "...\" has 200 characters; a phone box holds 15. Nothing "
                                                         "was dialed."}
                                        << "typed" << "" << -1 << QByteArray();
    }
    void openTelLink()
    {
        QFETCH(QString, link);
        QFETCH(int, choice);
        QFETCH(QStringList, shown);
        QFETCH(QString, lastName);
        QFETCH(QString, phone0);
        QFETCH(int, dialedBox);
        QFETCH(QByteArray, dialed);
        if (choice >= 0)
            MsgBoxSeam::QueueAnswer(choice);
        m_phone->OpenTelLink(link);
        if (dialedBox >= 0)
            shown << kPickUp << kSaveToLog;
        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
        QCOMPARE(m_phone->tLName->text(), lastName);
        QCOMPARE(m_phone->tPhone[0]->text(), phone0);
        QCOMPARE(m_closer->struckBoxes, dialedBox >= 0 ? QList<int>{dialedBox} : QList<int>{});
        QCOMPARE(m_modem->Dials(), dialed.isEmpty() ? QByteArrayList{} : QByteArrayList{dialed});
        // A shown entry is the found one a Save replaces, marked in the lists as a pick marks it.
        if (lastName != QStringLiteral("typed") && !lastName.isEmpty()) {
            QCOMPARE(SaveOp, short(Btr::Update));
            const QModelIndex current = m_phone->Out1[0]->currentIndex();
            QVERIFY(current.isValid());
            QVERIFY2(current.data().toString().trimmed().startsWith(lastName), qPrintable(current.data().toString()));
        } else if (lastName.isEmpty()) {
            QCOMPARE(SaveOp, short(Btr::Insert));
        }
        QVERIFY(!m_phone->tPhone[0]->font().strikeOut() && !m_phone->tPhone[1]->font().strikeOut());
    }

    // A window open over the main one (here a question's box) is left alone: no entry changes.
    void windowOpenOverIt()
    {
        QDialog over(m_phone.get());
        over.setModal(true);
        over.show();
        QVERIFY(QTest::qWaitForWindowExposed(&over));
        m_phone->OpenTelLink(QStringLiteral("tel:555-2222"));
        QCOMPARE(MsgBoxSeam::TakeShown(),
                 QStringList{"The number 5552222 was not dialed: close the call or the window open in KRO_PHON first."});
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("typed"));
        QVERIFY(m_modem->Dials().isEmpty());
    }

    // No modem on either port: after "Modem not connected." the number goes, on Yes, to the
    // desktop's other program for tel: links (ours is the default and is passed over), and the
    // calling window still times and logs the call.
    void dialWithoutModem_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("handed over") << kAnswerYes;
        QTest::newRow("not handed over") << kAnswerNo;
    }
    void dialWithoutModem()
    {
        QFETCH(int, answer);
        m_modem.reset();
        qputenv("KRO_PHON_COM1", m_fixture.File(QStringLiteral("no-such-port")).toLocal8Bit());
        const QString args = Desktop(QStringLiteral("fake-dialer.args"));
        QFile::remove(args);
        m_phone->tPhone[0]->setText(QStringLiteral("555-1234,,89"));
        MsgBoxSeam::QueueAnswer(kAnswerOk);
        MsgBoxSeam::QueueAnswer(answer);
        MsgBoxSeam::QueueAnswer(kAnswerYes);  // to "Save to log file?"
        m_phone->b_Dial_Click(0);
        QStringList shown{"Modem not connected.", "Hand the number to Fake Dialer, which makes calls on this desktop?"};
        if (answer == kAnswerYes)
            shown << kSaveToLog;
        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
        if (answer != kAnswerYes) {
            QVERIFY(m_closer->struckBoxes.isEmpty());
            QVERIFY(!QFile::exists(m_fixture.File(QStringLiteral("Kro_Phon.log"))));
            QVERIFY(!QFile::exists(args));
            return;
        }
        QCOMPARE(m_closer->struckBoxes, QList<int>{0});
        QTRY_COMPARE(ReadAll(args), QByteArray("tel:555-1234;ext=89\n"));
        QVERIFY(!QFile::exists(Desktop(QStringLiteral("own-program.args"))));
        QVERIFY(ReadAll(m_fixture.File(QStringLiteral("Kro_Phon.log"))).contains("555-1234,,89  typed, "));
    }
};

QTEST_MAIN(TestPhoneTel)
#include "tst_phone_tel.moc"
