// The card view of the main window: a stored card's properties (the name in its own script, a
// mobile, a photo) opened by the Card button and by F3, its numbers dialed through the fake
// modem as the dial buttons dial, and the card kept behind its entry through a rename and
// through a delete that Save takes back.
#include "calls/CallingWindow.h"
#include "card/VCardData.h"
#include "exchange/CardRecord.h"
#include "look/MessageBox.h"
#include "phone/CardView.h"
#include "phone/Phone.h"
#include "phone/SaveOp.h"
#include "store/Cards.h"
#include "tests/support/FakeModem.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kPickUp = QStringLiteral("Pick up the phone and either press Enter or click OK.");
const QString kSaveToLog = QStringLiteral("Save to log file?");

/// A small picture as a card holds one: PNG bytes in a data: URI.
QByteArray PhotoProperty()
{
    QImage image(24, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "PHOTO:data:image/png;base64," + png.toBase64();
}

/// The card of Ivanov, Ivan as a phone gave it: the name in Cyrillic, a mobile beside the
/// record's phone, a birthday, a Skype name and a photo.
QByteArray IvanovCard(const QByteArray& mobile)
{
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Иван Иванов\r\nN:Иванов;Иван;;;\r\nTEL;TYPE=work:555-0100\r\n"
           "TEL;TYPE=cell:" + mobile + "\r\nEMAIL:ivan@example.org\r\nBDAY:19850412\r\n"
           "X-SKYPE-USERNAME:ivan.i\r\n" + PhotoProperty() + "\r\nEND:VCARD\r\n";
}

/// The record the import makes of that card.
ContactRecord IvanovRecord()
{
    ContactRecord r;
    r.Set(Field::LastName, QStringLiteral("Ivanov"));
    r.Set(Field::FirstName, QStringLiteral("Ivan"));
    r.Set(Field::Business, QStringLiteral("//"));
    r.Set(Field::Phone1, QStringLiteral("555-0100"));
    r.Set(Field::Email, QStringLiteral("ivan@example.org"));
    return r;
}

/// Inserts record and stores card behind it, aligned with it as an import aligns them.
short InsertWithCard(ContactRecord record, const QByteArray& card)
{
    QByteArray key = record.Key();
    unsigned short length = ContactRecord::kSize;
    if (const short status = btrcall(Btr::Insert, PosBlock, record.Data(), &length, key.data(), 60, 0); status != 0)
        return status;
    const std::optional<Vcf::FullCard> full = Vcf::Read40(card);
    if (!full)
        return Btr::InvalidOperation;
    return PutCard(PosBlock, record.Key().constData(), CardRecord::ToStored(*full, record));
}

/// What the card view shows: each line's label and text, from the labels themselves.
QStringList Shown(const CardView* view)
{
    QStringList shown;
    for (qsizetype i = 0; i < view->Label.size(); ++i)
        shown << view->Label[i]->text() + QStringLiteral(": ") + view->Text[i]->text();
    return shown;
}

/// Closes every calling window as soon as it shows, noting its title.
class CallingWindowCloser : public QObject {
public:
    CallingWindowCloser() { qApp->installEventFilter(this); }
    ~CallingWindowCloser() override { qApp->removeEventFilter(this); }

    QStringList titles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<CallingWindow*>(watched) != nullptr) {
            QTimer::singleShot(0, this, [this] {
                if (auto* calling = qobject_cast<CallingWindow*>(QApplication::activeModalWidget())) {
                    titles << calling->windowTitle();
                    calling->close();
                }
            });
        }
        return false;
    }
};

}  // namespace

class TestPhoneCard : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    const std::unique_ptr<Phone>& m_phone = m_fixture.Window();
    std::unique_ptr<FakeModem> m_modem;
    std::unique_ptr<CallingWindowCloser> m_closer;

    // Runs act on the card view once open has opened it, then closes the view; the view is
    // looked for from the event loop until open has returned. Returns whether it opened.
    bool OnCardView(const std::function<void()>& open, const std::function<void(CardView*)>& act)
    {
        bool seen = false;
        bool over = false;
        std::function<void()> look = [&] {
            if (over)
                return;
            auto* view = qobject_cast<CardView*>(QApplication::activeModalWidget());
            if (view == nullptr || !view->isVisible()) {
                QTimer::singleShot(0, this, look);
                return;
            }
            seen = true;
            act(view);
            view->close();
        };
        QTimer::singleShot(0, this, look);
        open();
        over = true;
        QCoreApplication::processEvents();
        return seen;
    }

    // Shows the entry of key as a pick in a list shows it.
    void Pick(const QByteArray& key)
    {
        KeyBuffer = key;
        QCOMPARE(CallDataFile(Btr::GetEqual), Btr::Success);
        m_phone->ShowRecord();
    }

    // The card view's lines of the entry on show, opened by the Card button.
    QStringList CardShown()
    {
        QStringList shown;
        const bool opened = OnCardView([&] { m_phone->b_Card->click(); }, [&](CardView* view) { shown = Shown(view); });
        return opened ? shown : QStringList{QStringLiteral("(no card view)")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartRecordManager());
        // A desktop without other programs for tel: links.
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            qputenv(name, "/nonexistent");
    }
    void init()
    {
        QVERIFY(m_fixture.Open());
        QCOMPARE(InsertWithCard(IvanovRecord(), IvanovCard("+7 912 555-01-02")), Btr::Success);
        m_modem = std::make_unique<FakeModem>();
        QVERIFY(m_modem->Open());
        qputenv("KRO_PHON_COM1", m_modem->Device().toLocal8Bit());
        qputenv("KRO_PHON_COM2", m_fixture.File(QStringLiteral("no-such-port")).toLocal8Bit());
        m_fixture.Build();
        m_phone->Lists.RebuildLists();
        m_closer = std::make_unique<CallingWindowCloser>();
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
        MsgBoxSeam::TakeShown();  // what the start said about the lists
        Pick(IvanovRecord().Key());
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

    // The Card button and F3 open the view of the stored card: the name in its own script,
    // the mobile with its dial button, the properties the record has no field for, the photo.
    void showsTheStoredCard_data()
    {
        QTest::addColumn<bool>("key");
        QTest::newRow("Card button") << false;
        QTest::newRow("F3") << true;
    }
    void showsTheStoredCard()
    {
        QFETCH(bool, key);
        QString title;
        QStringList shown;
        bool mobileDialable = false;
        bool photo = false;
        const bool opened = OnCardView(
            [&] {
                if (key)
                    QTest::keyClick(m_phone.get(), Qt::Key_F3);
                else
                    m_phone->b_Card->click();
            },
            [&](CardView* view) {
                title = view->windowTitle();
                shown = Shown(view);
                for (qsizetype i = 0; i < view->Lines.size(); ++i) {
                    if (view->Lines[i].label == u"Mobile")
                        mobileDialable = view->b_Dial[i] != nullptr && view->b_Dial[i]->isVisible();
                }
                photo = view->Photo->isVisible() && !view->Photo->pixmap().isNull()
                        && !view->Scroll->geometry().intersects(view->Photo->geometry());
            });
        QVERIFY(opened);
        QCOMPARE(title, QStringLiteral("Card of Иван Иванов"));
        for (const QString& line : {QStringLiteral("Name: Иван Иванов"), QStringLiteral("Last name: Иванов"),
                                    QStringLiteral("First name: Иван"), QStringLiteral("Mobile: +7 912 555-01-02"),
                                    QStringLiteral("Work phone: 555-0100"), QStringLiteral("E-mail: ivan@example.org"),
                                    QStringLiteral("Birthday: 12 April 1985"), QStringLiteral("Skype username: ivan.i")})
            QVERIFY2(shown.contains(line), qPrintable(line + QStringLiteral(" not in: ") + shown.join(u'|')));
        QVERIFY(mobileDialable);
        QVERIFY(photo);
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        // The entry on show is still the one Save replaces.
        QCOMPARE(SaveOp, short(Btr::Update));
        QCOMPARE(RecordBuffer, IvanovRecord());
    }

    // A number of the card goes the way a dial button's does: the modem dials it as written
    // (a tel: link as the number it names), the calling window names it and logs it.
    void dialsFromTheCard_data()
    {
        QTest::addColumn<QByteArray>("mobile");
        QTest::addColumn<QString>("dialed");
        QTest::newRow("as written") << QByteArray("+7 912 555-01-02") << "+7 912 555-01-02";
        QTest::newRow("a tel: link") << QByteArray("tel:+7-912-555-0102") << "+79125550102";
    }
    void dialsFromTheCard()
    {
        QFETCH(QByteArray, mobile);
        QFETCH(QString, dialed);
        if (mobile.startsWith("tel:")) {
            QByteArray card = IvanovCard(mobile);
            card.replace("TEL;TYPE=cell:", "TEL;VALUE=uri;TYPE=cell:");
            const std::optional<Vcf::FullCard> full = Vcf::Read40(card);
            QVERIFY(full);
            QCOMPARE(PutCard(PosBlock, IvanovRecord().Key().constData(), CardRecord::ToStored(*full, IvanovRecord())),
                     Btr::Success);
            Pick(IvanovRecord().Key());
        }
        MsgBoxSeam::QueueAnswer(kAnswerOk);   // pick up the phone
        MsgBoxSeam::QueueAnswer(kAnswerYes);  // save to the log
        bool stillOpen = false;
        QVERIFY(OnCardView([&] { m_phone->b_Card->click(); },
                           [&](CardView* view) {
                               for (qsizetype i = 0; i < view->Lines.size(); ++i) {
                                   if (view->Lines[i].label == u"Mobile" && view->b_Dial[i] != nullptr)
                                       view->b_Dial[i]->click();
                               }
                               stillOpen = QApplication::activeModalWidget() == view;
                           }));
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{kPickUp, kSaveToLog}));
        QCOMPARE(m_modem->Dials(), QByteArrayList{"ATDT" + dialed.toLatin1() + ";"});
        QCOMPARE(m_closer->titles, QStringList{QStringLiteral("Calling ") + dialed + QStringLiteral(" Ivanov, Ivan")});
        QVERIFY(ReadAll(m_fixture.File(QStringLiteral("Kro_Phon.log"))).contains(dialed.toLatin1() + "  Ivanov, Ivan"));
        QVERIFY(stillOpen);
        QVERIFY(!m_phone->tPhone[0]->font().strikeOut() && !m_phone->tPhone[1]->font().strikeOut());
    }

    // Save renames by an Update under the new key: the card follows the entry. A field the
    // user changed takes the record's value (the name), the others keep the card's (the
    // mobile; the Cyrillic name while the name stays as it was).
    void saveKeepsTheCard_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("renamed") << "Ivanova" << "555-0100"
                                 << QStringList{"Last name: Ivanova", "Mobile: +7 912 555-01-02", "Birthday: 12 April 1985"};
        QTest::newRow("phone changed, name kept")
            << "Ivanov" << "555-0199"
            << QStringList{"Name: Иван Иванов", "Last name: Иванов", "Mobile: +7 912 555-01-02", "Work phone: 555-0199"};
    }
    void saveKeepsTheCard()
    {
        QFETCH(QString, lastName);
        QFETCH(QString, phone);
        QFETCH(QStringList, lines);
        m_phone->tLName->setText(lastName);
        m_phone->tPhone[0]->setText(phone);
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save_Click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Save changed entry?", "Saved"}));

        ContactRecord renamed = IvanovRecord();
        renamed.Set(Field::LastName, lastName);
        StoredCard stored;
        QCOMPARE(GetCard(PosBlock, renamed.Key().constData(), &stored), Btr::Success);
        if (lastName != u"Ivanov")
            QCOMPARE(GetCard(PosBlock, IvanovRecord().Key().constData(), &stored), Btr::KeyNotFound);

        // Shown again from the file, as a later pick shows it, and as it stands in the boxes.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                Pick(renamed.Key());
            const QStringList shown = CardShown();
            for (const QString& line : lines)
                QVERIFY2(shown.contains(line), qPrintable(line + QStringLiteral(" not in: ") + shown.join(u'|')));
            QVERIFY(!shown.contains(QStringLiteral("Work phone: 555-0100")) || phone == u"555-0100");
        }
    }

    // Delete takes the card with the entry; Save, which puts the deleted entry back, puts its
    // card back too. After Clear it is a new entry with no card.
    void deleteThenSaveBack_data()
    {
        QTest::addColumn<bool>("cleared");
        QTest::newRow("saved back") << false;
        QTest::newRow("cleared, then typed again") << true;
    }
    void deleteThenSaveBack()
    {
        QFETCH(bool, cleared);
        const QByteArray key = IvanovRecord().Key();
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Del_Click();
        MsgBoxSeam::TakeShown();
        StoredCard stored;
        QCOMPARE(GetCard(PosBlock, key.constData(), &stored), Btr::KeyNotFound);
        // The deleted entry on show still shows its card.
        QVERIFY(CardShown().contains(QStringLiteral("Mobile: +7 912 555-01-02")));
        if (cleared) {
            m_phone->b_Clear_Click();
            m_phone->tLName->setText(QStringLiteral("Ivanov"));
            m_phone->tFName->setText(QStringLiteral("Ivan"));
        }
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save_Click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Insert new entry?", "Saved"}));
        QCOMPARE(GetCard(PosBlock, key.constData(), &stored), cleared ? Btr::KeyNotFound : Btr::Success);
        Pick(key);
        QCOMPARE(CardShown().contains(QStringLiteral("Mobile: +7 912 555-01-02")), !cleared);
    }
};

QTEST_MAIN(TestPhoneCard)
#include "tst_phone_card.moc"
