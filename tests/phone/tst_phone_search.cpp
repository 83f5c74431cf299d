// The search window on the main window: Ctrl+F, typing, moving in the results, Enter or a
// click showing the entry as a pick does (then saved and deleted), Esc, F1.
#include "card/VCardData.h"
#include "exchange/CardRecord.h"
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "phone/SaveOp.h"
#include "phone/SearchWindow.h"
#include "store/Cards.h"
#include "store/RecordManager.h"
#include "tests/support/PhoneFixture.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

// Drives the search window with simulated keys and clicks, then checks what the main window holds
// once it has closed. Before each test, init writes three list files and two contacts that agree
// with them, and shows the main window. Search presses Ctrl+F and runs a callback inside the open
// window, so checks within the callback see the results and checks after it see the picked entry.
// SaveOp and the message box queue are shared with the main window: an answer is queued before the
// click that asks for it, and the texts shown are taken afterwards.
const QByteArray kNames = "A\r\n-Adams, Al\r\nM\r\n-Moore, Mo\r\n?\r\nReindex\r\n";
const QByteArray kClasses = "Work\r\n-Moore, Mo\r\n";
const QByteArray kCompanies = "A\r\n-Acme: Adams, Al\r\nG\r\n-Globex: Moore, Mo\r\n?\r\n";

// Joins a row's two columns, giving "Moore, Mo|Globex", so that one comparison covers names,
// companies, their order and the number of rows.
QStringList Results(const QTreeWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        lines.append(list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1));
    return lines;
}

}  // namespace

class TestPhoneSearch : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;
    // A reference, so it follows whatever window the fixture's pointer holds at the time. It has
    // to stay below m_fixture, because members are initialized in the order of their declaration.
    const std::unique_ptr<Phone>& m_phone = m_fixture.Window();

    // Ctrl+F on the main window; drive runs in the search window while it is open.
    void Search(const std::function<void(SearchWindow*)>& drive)
    {
        // A window's shortcut needs its window active: the offscreen platform does not give
        // the main window back its activation when the last search closed.
        m_phone->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_phone.get());
        bool ran = false;
        // Set before the key click, because that click does not return until the modal search
        // window closes; the timer fires inside the window's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<SearchWindow*>(QApplication::activeModalWidget());
            // A failed check leaves only this lambda, so ran stays false and the check after the
            // key click fails as well.
            QVERIFY(w != nullptr);
            QTRY_COMPARE(QApplication::activeWindow(), w);
            ran = true;
            drive(w);
            // A failed check inside drive returns from drive alone, so this still closes the
            // window; left open, it would keep the key click from returning.
            if (w->isVisible())
                w->reject();
        });
        QTest::keyClick(m_phone.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(ran);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    void init()
    {
        QVERIFY(m_fixture.Open());
        // Written by hand to match the contacts inserted below: Moore alone is given a category,
        // so the second file names nobody else.
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.0")), kNames));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.1")), kClasses));
        QVERIFY(Write(m_fixture.File(QStringLiteral("Kro_Phon.2")), kCompanies));
        QCOMPARE(InsertContact(QStringLiteral("Adams"), QStringLiteral("Al"), QStringLiteral("Acme//1 Road"), {},
                               QStringLiteral("(555) 010-1")),
                 Btr::Success);
        QCOMPARE(InsertContact(QStringLiteral("Moore"), QStringLiteral("Mo"), QStringLiteral("Globex//"),
                               QStringLiteral("Work"), QStringLiteral("555-0202")),
                 Btr::Success);
        QVERIFY(MarkListsCurrent(m_fixture.File(QString())));
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
    }
    void cleanup() { m_fixture.Close(); }

    void typeAndEnterShowsTheEntryForSaveAndDelete()
    {
        Search([](SearchWindow* w) {
            QCOMPARE(w->focusWidget(), w->tSearch);
            // With nothing typed yet there are neither rows nor a "No entry found." text.
            QVERIFY(w->List1->topLevelItemCount() == 0 && w->Label1->text().isEmpty());
            // Part of the company name in lower case is enough to match "Globex".
            QTest::keyClicks(w->tSearch, QStringLiteral("glob"));
            QCOMPARE(Results(w->List1), QStringList{"Moore, Mo|Globex"});
            QCOMPARE(w->Label1->text(), QStringLiteral("1 entry found."));
            QTest::keyClick(w->tSearch, Qt::Key_Return);
        });
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Moore"));
        QCOMPARE(m_phone->tCompany->text(), QStringLiteral("Globex"));
        QCOMPARE(m_phone->tPhone[0]->text(), QStringLiteral("555-0202"));
        QCOMPARE(SaveOp, short(Btr::Update));
        // The lists mark the entry on show, as after a pick in them.
        QCOMPARE(m_phone->Out1[kNamesList]->currentIndex().data().toString(), QStringLiteral("    Moore, Mo"));
        // Picking an entry asks nothing. Taking the texts also empties the record, so the next
        // check sees just those of the Save.
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());

        // The entry is current: Save replaces it, Delete removes it.
        m_phone->tFName->setText(QStringLiteral("Maureen"));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Save->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), (QStringList{"Save changed entry?", "Saved"}));
        Search([](SearchWindow* w) {
            // The window opens with "glob" from the last search selected, so these keys replace
            // it; appended, they would make "globglobex".
            QTest::keyClicks(w->tSearch, QStringLiteral("globex"));
            QCOMPARE(Results(w->List1), QStringList{"Moore, Maureen|Globex"});
            w->reject();
        });
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        m_phone->b_Del->click();
        QCOMPARE(MsgBoxSeam::TakeShown(),
                 (QStringList{"Delete displayed entry?", "Deleted.\rClick 'Clear' to remove entry from screen."}));
        QCOMPARE(Entries(), 1);
        Search([](SearchWindow* w) {
            // The text is kept although that search was cancelled, and it is searched again on
            // opening: the deleted entry is gone without a key being typed.
            QCOMPARE(w->tSearch->text(), QStringLiteral("globex"));
            QCOMPARE(w->List1->topLevelItemCount(), 0);
            QCOMPARE(w->Label1->text(), QStringLiteral("No entry found."));
        });
    }

    // A name in its own script, which the record holds only in its letters, finds the entry
    // through its card.
    void nameInItsOwnScriptFindsTheEntry()
    {
        ContactRecord moore;
        QByteArray key = MakeKey(QStringLiteral("Moore"), QStringLiteral("Mo"));
        unsigned short length = 2000;
        // Reads Moore's record by its exact key first, since PutCard below is given the same
        // position block and the record just read.
        QCOMPARE(btrcall(Btr::GetEqual, PosBlock, moore.Data(), &length, key.data(), 60, 0), Btr::Success);
        const std::optional<Vcf::FullCard> card =
            Vcf::Read40(QStringLiteral(u"BEGIN:VCARD\r\nVERSION:4.0\r\nN:Мур;Мо;;;\r\nEND:VCARD\r\n").toUtf8());
        QVERIFY(card);
        QCOMPARE(PutCard(PosBlock, moore.Data(), CardRecord::ToStored(*card, moore)), Btr::Success);
        Search([](SearchWindow* w) {
            // Typed letter by letter: keyClicks takes only what an ASCII key gives.
            for (const QChar c : QStringLiteral(u"мур"))
                QTest::sendKeyEvent(QTest::Click, w->tSearch, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QCOMPARE(w->tSearch->text(), QStringLiteral(u"мур"));
            // The lower-case query matches the capitalized name on the card, while the row still
            // shows the name from the record.
            QCOMPARE(Results(w->List1), QStringList{"Moore, Mo|Globex"});
        });
    }

    void downAndClickPick_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("Down, Enter") << false;
        QTest::newRow("click") << true;
    }
    void downAndClickPick()
    {
        QFETCH(bool, click);
        Search([click](SearchWindow* w) {
            // Digits of both phone numbers, typed with a dash.
            QTest::keyClicks(w->tSearch, QStringLiteral("55-0"));
            // The dash is ignored and "550" is looked for: it is in 5550101 and in 5550202.
            // Adams's number is written "(555) 010-1", so it could not match with the punctuation
            // left in.
            QCOMPARE(Results(w->List1), (QStringList{"Adams, Al|Acme", "Moore, Mo|Globex"}));
            QCOMPARE(w->Label1->text(), QStringLiteral("2 entries found."));
            if (click) {
                QTreeWidgetItem* second = w->List1->topLevelItem(1);
                // An item view takes its mouse events on the viewport, and visualItemRect is in
                // the viewport's coordinates. The click picks by itself, without Enter.
                QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {},
                                  w->List1->visualItemRect(second).center());
            } else {
                // Sent to the text field, which keeps the focus while the choice moves in the
                // list. One Down reaches the second row, as the first is already chosen when the
                // results appear.
                QTest::keyClick(w->tSearch, Qt::Key_Down);
                QTest::keyClick(w->tSearch, Qt::Key_Return);
            }
        });
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Moore"));
        QCOMPARE(SaveOp, short(Btr::Update));
    }

    void escapeChangesNothing()
    {
        m_phone->tLName->setText(QStringLiteral("Typed"));
        Search([](SearchWindow* w) {
            QTest::keyClicks(w->tSearch, QStringLiteral("acme"));
            QCOMPARE(w->List1->topLevelItemCount(), 1);
            QTest::keyClick(w->tSearch, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(m_phone->tLName->text(), QStringLiteral("Typed"));
        // Still 0: no entry was picked, so the typed name is not taken for a change to an existing
        // one.
        QCOMPARE(SaveOp, short(0));
        // The next search starts from the last one, selected, so that typing replaces it.
        Search([](SearchWindow* w) {
            QCOMPARE(w->tSearch->selectedText(), QStringLiteral("acme"));
            QCOMPARE(Results(w->List1), QStringList{"Adams, Al|Acme"});
            // Enter without results picks nothing.
            QTest::keyClicks(w->tSearch, QStringLiteral("zzz"));
            QTest::keyClick(w->tSearch, Qt::Key_Return);
            // The window stays open for another query; Search closes it afterwards.
            QVERIFY(w->isVisible());
        });
        QCOMPARE(SaveOp, short(0));
    }

    void newCategoryIsAskedAboutFirst_data()
    {
        QTest::addColumn<bool>("add");
        QTest::newRow("added, then the search") << true;
        QTest::newRow("entered again, no search") << false;
    }
    void newCategoryIsAskedAboutFirst()
    {
        QFETCH(bool, add);
        m_phone->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_phone.get());
        m_phone->Combo1->setFocus();
        m_phone->Combo1->setEditText(QStringLiteral("Golf"));
        MsgBoxSeam::QueueAnswer(add ? kAnswerYes : kAnswerNo);
        bool opened = false;
        // Search cannot be used here, as it fails when no window opens, which is the expected
        // result of answering No.
        QTimer::singleShot(0, this, [&opened] {
            if (auto* w = qobject_cast<SearchWindow*>(QApplication::activeModalWidget())) {
                opened = true;
                w->reject();
            }
        });
        QTest::keyClick(m_phone.get(), Qt::Key_F, Qt::ControlModifier);
        // After a No the key click returns at once with the timer still pending; this lets it run
        // while opened is in scope.
        QCoreApplication::processEvents();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Add a new category?"});
        QCOMPARE(opened, add);
        // findText gives -1 for a missing text, so Golf must be in the box after Yes and absent
        // after No.
        QCOMPARE(m_phone->Combo1->findText(QStringLiteral("Golf")) >= 0, add);
    }

    void helpKeyOpensTheSearchTopic()
    {
        QVERIFY(m_fixture.InstallFakeViewer());
        Search([](SearchWindow* w) { QTest::keyClick(w->tSearch, Qt::Key_F1); });
        QFile args(m_fixture.File(QStringLiteral("args")));
        // The viewer runs as a program of its own, so its file of arguments may appear some time
        // after the key.
        QTRY_VERIFY(args.exists());
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()), m_fixture.File(QStringLiteral("KRO_PHON.HLP")) + QStringLiteral("\n125\n"));
    }

private:
    // Counts by walking the data file from its first record; whatever status other than Success
    // comes ends the count, so an empty file gives 0.
    static int Entries()
    {
        int n = 0;
        for (short s = CallDataFile(Btr::GetFirst); s == Btr::Success; s = CallDataFile(Btr::GetNext))
            ++n;
        return n;
    }
};

QTEST_MAIN(TestPhoneSearch)
#include "tst_phone_search.moc"
