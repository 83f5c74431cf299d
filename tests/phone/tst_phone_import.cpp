// Tests of contacts files dropped on the main window: the question, the import, the report,
// and the entry on show still current afterwards.
#include "card/VCardData.h"
#include "exchange/CardRecord.h"
#include "exchange/Interchange.h"
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "phone/SaveOp.h"
#include "store/Cards.h"
#include "store/RecordManager.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Jo;;;\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Moreau;Anne;;;\r\nORG:Acme\r\nCATEGORIES:Clients\r\n"
                          "TEL;TYPE=PAGER:+33 6 55 55 03 00\r\nEND:VCARD\r\n";

}  // namespace

class TestPhoneImport : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    const std::unique_ptr<Phone>& m_phone = m_fixture.Window();

    Lines ListLines(int k) { return m_phone->Lists.Out[size_t(k)].AllLines(); }

    // Drops the files on target as a file manager does: the files' addresses, and their paths
    // as text besides; enter, then drop.
    void Drop(QWidget* target, const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        data.setText(paths.join(u'\n'));
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void init()
    {
        QVERIFY(m_fixture.Open());
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.0")), "M\r\nS\r\n-Smith, Jo\r\n?\r\n"));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.1")), "Work\r\n-Smith, Jo\r\n"));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.2")), "A\r\n?\r\n"));
        QVERIFY(Write(m_fixture.File(QStringLiteral("cards.vcf")), kCards));
        QCOMPARE(InsertContact(QStringLiteral("Smith"), QStringLiteral("Jo"), QStringLiteral("//"), QStringLiteral("Work")),
                 Btr::Success);
        QVERIFY(MarkListsCurrent(m_fixture.File(QString())));
        QVERIFY(m_fixture.Show());
    }
    void cleanup() { m_fixture.Close(); }

    // Yes imports the new entry, lists it and offers its class; the one already there is
    // skipped; the entry on show can still be saved. No changes nothing. A drop on a text
    // box is the window's too.
    void dropImports_data()
    {
        QTest::addColumn<bool>("onTextBox");
        QTest::addColumn<int>("answer");
        QTest::newRow("on the window, Yes") << false << kAnswerYes;
        QTest::newRow("on a text box, Yes") << true << kAnswerYes;
        QTest::newRow("No") << false << kAnswerNo;
    }
    void dropImports()
    {
        QFETCH(bool, onTextBox);
        QFETCH(int, answer);
        QListView* names = m_phone->Out1[0];
        names->setCurrentIndex(names->model()->index(int(ListLines(0).indexOf("    Smith, Jo")), 0));
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Smith"));

        MsgBoxSeam::QueueAnswer(answer);
        MsgBoxSeam::QueueAnswer(kAnswerOk);
        Drop(onTextBox ? static_cast<QWidget*>(m_phone->tFax) : m_phone.get(), {m_fixture.File(QStringLiteral("cards.vcf"))});
        const QStringList shown = MsgBoxSeam::TakeShown();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first(), QStringLiteral("cards.vcf holds 2 entries.\rImport them into the phone book?"));
        QVERIFY(m_phone->tFax->text().isEmpty());
        if (answer == kAnswerNo) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(ListLines(0), (Lines{"M", "S", "    Smith, Jo", "?"}));
            QVERIFY(!m_phone->Lists.ListsChanged);
            return;
        }
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].startsWith(QStringLiteral("1 taken, 0 merged, 0 replaced, 1 skipped.")), qPrintable(shown[1]));
        QVERIFY2(shown[1].contains(QStringLiteral("Pager: +33 6 55 55 03 00")), qPrintable(shown[1]));
        QCOMPARE(ListLines(0), (Lines{"M", "    Moreau, Anne", "S", "    Smith, Jo", "?"}));
        QCOMPARE(ListLines(2), (Lines{"A", "    Acme: Moreau, Anne", "?"}));
        QVERIFY(ListLines(1).contains("Clients"));
        QVERIFY(m_phone->Combo1->findText(QStringLiteral("Clients")) >= 0);
        QVERIFY(m_phone->Lists.ListsChanged);

        // The entry on show is still the current record: a changed phone saves into it.
        m_phone->tPhone[0]->setText(QStringLiteral("555-0100"));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save_Click();
        ContactRecord r;
        QByteArray key = MakeKey(QStringLiteral("Smith"), QStringLiteral("Jo"));
        unsigned short length = 2000;
        QCOMPARE(btrcall(Btr::GetEqual, PosBlock, r.Data(), &length, key.data(), 60, 0), Btr::Success);
        QCOMPARE(r.Trimmed(Field::Phone1), QStringLiteral("555-0100"));
    }

    // An entry line dragged out of a list carries its entry as a vCard and as a file of the
    // entry's name; a heading carries nothing. The record manager stays on the entry on show.
    void dragOutAsVCard()
    {
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        QCOMPARE(InsertContact(QStringLiteral("Moreau"), QStringLiteral("Anne"), QStringLiteral("Acme//1 Road")), Btr::Success);
        // Her whole card, with the mobile the record has no box left for.
        {
            ContactRecord stored;
            QByteArray key = MakeKey(QStringLiteral("Moreau"), QStringLiteral("Anne"));
            unsigned short length = 2000;
            QCOMPARE(btrcall(Btr::GetEqual, PosBlock, stored.Data(), &length, key.data(), 60, 0), Btr::Success);
            const std::optional<Vcf::FullCard> card = Vcf::Read40("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Moreau;Anne;;;\r\n"
                                                                  "ORG:Acme\r\nADR;TYPE=work:;;1 Road;;;;\r\n"
                                                                  "TEL;TYPE=cell:+33 6 55 55 01 02\r\nEND:VCARD\r\n");
            QVERIFY(card);
            QCOMPARE(PutCard(PosBlock, stored.Data(), CardRecord::ToStored(*card, stored)), Btr::Success);
        }
        NameListModel& names = m_phone->Lists.Out[0];
        names.Insert(1, "    Moreau, Anne");
        QListView* list = m_phone->Out1[0];
        list->setCurrentIndex(names.index(int(ListLines(0).indexOf("    Smith, Jo"))));
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Smith"));

        QVERIFY(!(names.flags(names.index(0)) & Qt::ItemIsDragEnabled));
        QVERIFY(names.flags(names.index(1)) & Qt::ItemIsDragEnabled);
        QCOMPARE(names.mimeData({names.index(0)}), nullptr);
        std::unique_ptr<QMimeData> data(names.mimeData({names.index(1)}));
        QVERIFY(data != nullptr);
        const ReadResult card = Interchange::ReadContacts(data->data(QStringLiteral("text/vcard")), QStringLiteral("drag"));
        QVERIFY(card.ok && card.contacts.size() == 1);
        QCOMPARE(card.contacts[0].record.Trimmed(Field::LastName), QStringLiteral("Moreau"));
        QCOMPARE(card.contacts[0].record.Trimmed(Field::Business), QStringLiteral("Acme//1 Road"));
        QVERIFY(data->data(QStringLiteral("text/vcard")).contains("TEL;TYPE=CELL:+33 6 55 55 01 02\r\n"));
        QCOMPARE(data->urls().size(), 1);
        QCOMPARE(QFileInfo(data->urls().first().toLocalFile()).fileName(), QStringLiteral("Moreau, Anne.vcf"));
        QCOMPARE(ReadAll(data->urls().first().toLocalFile()), data->data(QStringLiteral("text/vcard")));

        // Save still acts on the entry on show.
        m_phone->tPhone[0]->setText(QStringLiteral("555-0199"));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save_Click();
        QByteArray key = MakeKey(QStringLiteral("Moreau"), QStringLiteral("Anne"));
        ContactRecord r;
        unsigned short length = 2000;
        QCOMPARE(btrcall(Btr::GetEqual, PosBlock, r.Data(), &length, key.data(), 60, 0), Btr::Success);
        QVERIFY(r.Trimmed(Field::Phone1).isEmpty());
        key = MakeKey(QStringLiteral("Smith"), QStringLiteral("Jo"));
        QCOMPARE(btrcall(Btr::GetEqual, PosBlock, r.Data(), &length, key.data(), 60, 0), Btr::Success);
        QCOMPARE(r.Trimmed(Field::Phone1), QStringLiteral("555-0199"));
        qunsetenv("XDG_CACHE_HOME");
    }

    // The report holds every line, however many: 70 contacts are 70 lines under "Taken",
    // below the counts, and no "... and 20 more".
    void reportIsWhole()
    {
        QByteArray cards;
        for (int i = 1; i <= 70; ++i)
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Contact" + QByteArray::number(i) + ";Anna;;;\r\nEND:VCARD\r\n";
        QVERIFY(Write(m_fixture.File(QStringLiteral("many.vcf")), cards));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        Drop(m_phone.get(), {m_fixture.File(QStringLiteral("many.vcf"))});
        const QStringList shown = MsgBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 2);
        // The report box's summary, then its text.
        const QStringList parts = shown[1].split(u'\r');
        QVERIFY2(parts.first().startsWith(QStringLiteral("70 taken")), qPrintable(shown[1]));
        const QString lists = parts.mid(1).join(u'\r');
        QVERIFY2(!lists.contains(QStringLiteral("more")), qPrintable(lists));
        for (int i = 1; i <= 70; ++i)
            QVERIFY2(lists.contains(QStringLiteral("  Contact%1, Anna\n").arg(i)), qPrintable(QString::number(i)));
    }

    // A file that is no contacts file is refused with its reason, and nothing is asked.
    void dropOfABadFile()
    {
        QVERIFY(Write(m_fixture.File(QStringLiteral("bad.csv")), "just,some\r\nwords,here\r\n"));
        MsgBoxSeam::QueueAnswer(kAnswerOk);
        Drop(m_phone.get(), {m_fixture.File(QStringLiteral("bad.csv"))});
        const QStringList shown = MsgBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("bad.csv")), qPrintable(shown.first()));
        QVERIFY(!m_phone->Lists.ListsChanged);
    }
};

QTEST_MAIN(TestPhoneImport)
#include "tst_phone_import.moc"
