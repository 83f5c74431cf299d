// The displayed entry: ShowRecord, PackRecord, Clear and the SaveOp they leave behind.
#include "look/MessageBox.h"
#include "phone/LimitedTextBox.h"
#include "phone/Phone.h"
#include "phone/SaveOp.h"
#include "tests/support/PhoneFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using Fields = QList<std::pair<Field, QString>>;

// Fields missing from the list stay as a new ContactRecord has them, so a test names just the
// fields it cares about.
ContactRecord Record(const Fields& fields)
{
    ContactRecord r;
    for (const auto& [field, text] : fields)
        r.Set(field, text);
    return r;
}

// Builds texts of an exact length, so that a row can fill a field to its last character, such as
// 30 for LastName.
QString Repeat(char c, int n)
{
    return QString(n, QChar::fromLatin1(c));
}

// One entry with every field in use, line breaks included.
const Fields kFullEntry = {
    {Field::LastName, QStringLiteral("Smith")},
    {Field::FirstName, QStringLiteral("Anna")},
    {Field::Business, QStringLiteral("Acme Ltd//1 High St\r\nLeeds")},
    {Field::HomeAddress, QStringLiteral("2 Low Rd\r\nYork")},
    {Field::Class, QStringLiteral("Friends")},
    {Field::Phone1, QStringLiteral("0113 496 0000")},
    {Field::Phone2, QStringLiteral("01904 000000")},
    {Field::Fax, QStringLiteral("0113 496 0001")},
    {Field::Email, QStringLiteral("anna@example.org")},
    {Field::Notes, QStringLiteral("Met at the fair.\r\nCall after six.")},
};

}  // namespace

// The tests hand data to the window and take it back through RecordBuffer, which lives outside the
// window, and read SaveOp to see what the next save would do. ShowRecord goes from buffer to
// boxes, PackRecord from boxes to buffer. A test builds or shows its own window, since init opens
// the fixture without one.
class TestPhoneRecord : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(StartRecordManager()); }
    // Qt Test calls init and cleanup around each data row, not just around each test function, so
    // no row sees the window of the row before.
    void init() { QVERIFY(m_fixture.Open()); }
    void cleanup() { m_fixture.Close(); }

    void showRecordFillsEveryBox()
    {
        Phone& phone = m_fixture.Build();
        RecordBuffer = Record(kFullEntry);
        phone.ShowRecord();
        QCOMPARE(phone.tLName->text(), QStringLiteral("Smith"));
        QCOMPARE(phone.tFName->text(), QStringLiteral("Anna"));
        // The Business field holds company and address in one text, split at "//": "Acme Ltd" goes
        // to this box and the rest, line break included, to tBAddress.
        QCOMPARE(phone.tCompany->text(), QStringLiteral("Acme Ltd"));
        QCOMPARE(phone.tBAddress->Text(), QStringLiteral("1 High St\r\nLeeds"));
        // The stored CR LF must become one line break in the document. Two blocks show that it was
        // neither doubled nor left as a character inside the text.
        QCOMPARE(phone.tBAddress->document()->blockCount(), 2);
        QCOMPARE(phone.Combo1->currentText(), QStringLiteral("Friends"));
        QCOMPARE(phone.tPhone[0]->text(), QStringLiteral("0113 496 0000"));
        QCOMPARE(phone.tPhone[1]->text(), QStringLiteral("01904 000000"));
        QCOMPARE(phone.tFax->text(), QStringLiteral("0113 496 0001"));
        QCOMPARE(phone.tHAddress->Text(), QStringLiteral("2 Low Rd\r\nYork"));
        QCOMPARE(phone.tEmail->text(), QStringLiteral("anna@example.org"));
        QCOMPARE(phone.tNotes->Text(), QStringLiteral("Met at the fair.\r\nCall after six."));
        // 3 is the update state: the next save changes the entry on show. Clear sets 2, the state
        // for a new entry.
        QCOMPARE(SaveOp, short(3));
        // Showing adds nothing to the category list.
        QCOMPARE(phone.Combo1->count(), 0);
    }

    // The Business field as stored, how it is shown, and how it is stored again.
    void business_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("storedAgain");

        QTest::newRow("company and address") << "Acme//1 High St" << "Acme" << "1 High St" << "Acme//1 High St";
        // With no "//" the whole text counts as the company. Packing writes the separator
        // regardless, so this field does not come back as it was stored.
        QTest::newRow("no separator") << "Acme Ltd 1 High St" << "Acme Ltd 1 High St" << ""
                                      << "Acme Ltd 1 High St//";
        QTest::newRow("begins with the separator") << "//1 High St" << "" << "1 High St" << "//1 High St";
        // Two empty boxes still give the separator, so a blank field is stored again as "//".
        QTest::newRow("blank field") << "" << "" << "" << "//";
        // The split is at the first "//". Later ones belong to the address, and joining "A" and
        // "B//1 High St" gives the stored text back.
        QTest::newRow("company containing the separator")
            << "A//B//1 High St" << "A" << "B//1 High St" << "A//B//1 High St";
        QTest::newRow("blanks before the separator") << "Acme   //St" << "Acme" << "St" << "Acme//St";
        QTest::newRow("leading blanks kept") << "  Acme//  St" << "  Acme" << "  St" << "  Acme//  St";
        // 30 + 2 + 88 = 120 characters, the full width of the field, so nothing may be cut here.
        QTest::newRow("full field") << Repeat('c', 30) + "//" + Repeat('a', 88) << Repeat('c', 30) << Repeat('a', 88)
                                    << Repeat('c', 30) + "//" + Repeat('a', 88);
    }

    // Shows the stored text and packs it again without touching the boxes, so a difference between
    // stored and storedAgain comes from ShowRecord and PackRecord alone.
    void business()
    {
        QFETCH(QString, stored);
        QFETCH(QString, company);
        QFETCH(QString, address);
        QFETCH(QString, storedAgain);

        Phone& phone = m_fixture.Build();
        RecordBuffer.Set(Field::Business, stored);
        phone.ShowRecord();
        QCOMPARE(phone.tCompany->text(), company);
        QCOMPARE(phone.tBAddress->Text(), address);
        phone.PackRecord();
        QCOMPARE(RecordBuffer.Trimmed(Field::Business), storedAgain);
    }

    // What is typed into tCompany and tBAddress, and the Business field it makes.
    void packBusiness_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("stored");

        QTest::newRow("both") << "Acme" << "1 High St" << "Acme//1 High St";
        QTest::newRow("both empty") << "" << "" << "//";
        QTest::newRow("company's trailing blanks dropped") << "Acme   " << "St" << "Acme//St";
        QTest::newRow("address as typed") << "  Acme" << "  St  x" << "  Acme//  St  x";
        // The company is stored as typed, with nothing to mark its own "//". On the next display
        // the first separator decides, as the matching row of business_data shows.
        QTest::newRow("company containing the separator") << "A//B" << "St" << "A//B//St";
        // The box takes a bare line feed, but the field gets CR LF, so one typed line break uses
        // two of the 120 characters.
        QTest::newRow("line breaks as CR LF") << "Acme" << "1 High St\nLeeds" << "Acme//1 High St\r\nLeeds";
        // 30 + 2 + 90 characters: the last two of the address are lost.
        QTest::newRow("cut to 120") << Repeat('c', 30) << Repeat('a', 88) + "yz" << Repeat('c', 30) + "//"
                                                                                      + Repeat('a', 88);
    }

    void packBusiness()
    {
        QFETCH(QString, company);
        QFETCH(QString, address);
        QFETCH(QString, stored);

        Phone& phone = m_fixture.Build();
        phone.tCompany->setText(company);
        phone.tBAddress->SetText(address);
        phone.PackRecord();
        // Get returns the field with its padding, so the expected text is filled with blanks to
        // 120: "Acme//St" is 8 characters and 112 blanks. leftJustified does not shorten a longer
        // text, so a row's stored text must already be cut.
        QCOMPARE(RecordBuffer.Get(Field::Business), stored.leftJustified(120, u' '));
    }

    // Blanks typed at the end of a box are stored like the padding and gone on the next
    // display; blanks at the start stay.
    void blanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownAgain");
        QTest::newRow("trailing") << "Smith   " << "Smith";
        QTest::newRow("leading") << "  Smith" << "  Smith";
        QTest::newRow("both") << " Smith " << " Smith";
        // Once padded, a field of typed blanks is the same as an empty one, so it is shown as
        // empty.
        QTest::newRow("only blanks") << "   " << "";
    }

    // Types the same text into boxes of several kinds, packs, empties the boxes and shows the
    // buffer again.
    void blanks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shownAgain);
        Phone& phone = m_fixture.Build();
        for (QLineEdit* box : {phone.tLName, phone.tFName, phone.tPhone[0], phone.tEmail})
            box->setText(typed);
        phone.tHAddress->SetText(typed);
        phone.tNotes->SetText(typed);
        phone.Combo1->setEditText(typed);
        phone.PackRecord();
        QCOMPARE(RecordBuffer.Get(Field::LastName), typed.leftJustified(30, u' '));
        // Clear empties the boxes but leaves RecordBuffer alone. Without it the typed text would
        // still be in the boxes, and the checks below could pass even if ShowRecord did nothing.
        phone.b_Clear_Click();
        phone.ShowRecord();
        for (QLineEdit* box : {phone.tLName, phone.tFName, phone.tPhone[0], phone.tEmail})
            QCOMPARE(box->text(), shownAgain);
        QCOMPARE(phone.tHAddress->Text(), shownAgain);
        QCOMPARE(phone.tNotes->Text(), shownAgain);
        QCOMPARE(phone.Combo1->currentText(), shownAgain);
    }

    // A record that this window wrote comes back byte for byte from Show and Pack.
    void roundTrip_data()
    {
        QTest::addColumn<Fields>("fields");

        QTest::newRow("every field") << kFullEntry;
        // Business has to be "//" here, because PackRecord writes the separator even for empty
        // boxes. A blank field would not come back the same.
        QTest::newRow("empty entry") << Fields{{Field::Business, QStringLiteral("//")}};
        QTest::newRow("leading blanks") << Fields{{Field::LastName, QStringLiteral("  Smith")},
                                                  {Field::FirstName, QStringLiteral(" A")},
                                                  {Field::Business, QStringLiteral("  Acme//  St")},
                                                  {Field::Notes, QStringLiteral("   indented")}};
        // Empty lines, line breaks at either end and blanks just before a line break all have to
        // survive. Just the blanks at the very end of a field are lost, as they look like padding.
        QTest::newRow("line breaks") << Fields{
            {Field::Business, QStringLiteral("Acme//\r\n1 High St\r\n\r\nLeeds\r\n")},
            {Field::HomeAddress, QStringLiteral("\r\n\r\n2 Low Rd")},
            {Field::Notes, QStringLiteral("one\r\n\r\n\r\ntwo  \r\n  three\r\n")}};
        // U+00A0 must not turn into a plain blank on the way. QPlainTextEdit::toPlainText does
        // replace it, so Text() cannot pass this row by returning that result as it is. U+0081 and
        // U+008D have no character assigned in Windows-1252, yet their bytes must come back too.
        QTest::newRow("Windows-1252 characters") << Fields{
            {Field::LastName, QStringLiteral("M\u00fcller\u00a0Sch\u00f6n")},
            {Field::Business, QStringLiteral("Caf\u00e9 \u201cZ\u201d//\u20ac 5 \u2013 \u0160t\u00e9p\u00e1n")},
            {Field::HomeAddress, QStringLiteral("\u00a0\u00a0non-breaking\u00a0\r\n\u00ff\u0178")},
            {Field::Notes, QStringLiteral("tab\there \u0081\u008d\u2122")}};
        QTest::newRow("full fields") << Fields{
            {Field::LastName, Repeat('L', 30)},
            {Field::FirstName, Repeat('F', 30)},
            {Field::Business, Repeat('c', 30) + "//" + Repeat('a', 86) + "\r\nz"},
            {Field::HomeAddress, Repeat('h', 59) + "\r\n" + Repeat('h', 59)},
            {Field::Class, Repeat('k', 15)},
            {Field::Phone1, Repeat('1', 15)},
            {Field::Phone2, Repeat('2', 15)},
            {Field::Fax, Repeat('3', 15)},
            {Field::Email, Repeat('e', 40)},
            {Field::Notes, (Repeat('n', 78) + "\r\n").repeated(20)}};
    }

    // Compares the raw bytes of the whole record, padding included, so a field that is padded or
    // ordered differently fails even if its trimmed text is right.
    void roundTrip()
    {
        QFETCH(Fields, fields);
        const ContactRecord original = Record(fields);
        Phone& phone = m_fixture.Build();
        RecordBuffer = original;
        phone.ShowRecord();
        // The buffer is blanked first, so that a field PackRecord forgets shows up as a difference
        // and is not hidden by the bytes of the original.
        RecordBuffer = ContactRecord();
        phone.PackRecord();
        QCOMPARE(QByteArray(RecordBuffer.Data(), ContactRecord::kSize), QByteArray(original.Data(), ContactRecord::kSize));
    }

    void clear()
    {
        // The focus check further down needs an active window: in an inactive one
        // QApplication::focusWidget does not report the box.
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
        Phone& phone = *m_fixture.Window();
        RecordBuffer = Record(kFullEntry);
        const ContactRecord shown = RecordBuffer;
        phone.ShowRecord();
        phone.tLog->show();
        phone.tLog->SetText(QStringLiteral("05/03/96 ...\r\nNotes"));
        // The focus starts on another box, so finding it on tLName afterwards proves that Clear
        // moved it.
        phone.tEmail->setFocus();

        // The order in which the boxes are emptied.
        QStringList emptied;
        // The signals are connected after ShowRecord has filled the boxes, so the list records the
        // work of Clear alone. tLog is watched as well, though it must not appear in the result.
        const QList<QLineEdit*> lines = {phone.tLName, phone.tFName,   phone.tCompany, phone.tPhone[0],
                                         phone.tPhone[1], phone.tFax, phone.tEmail};
        const QList<LimitedTextBox*> boxes = {phone.tBAddress, phone.tHAddress, phone.tNotes, phone.tLog};
        for (QLineEdit* t : lines)
            connect(t, &QLineEdit::textChanged, this, [&emptied, t] { emptied.append(t->objectName()); });
        for (LimitedTextBox* t : boxes)
            connect(t, &QPlainTextEdit::textChanged, this, [&emptied, t] { emptied.append(t->objectName()); });
        QComboBox* combo = phone.Combo1;
        connect(combo, &QComboBox::editTextChanged, this, [&emptied, combo] { emptied.append(combo->objectName()); });

        phone.b_Clear->click();
        // Each name appears once, so a box is emptied in a single change. A box that was already
        // empty would send no signal, which is why the test starts from an entry with every field
        // in use.
        QCOMPARE(emptied, (QStringList{"tLName", "tFName", "tCompany", "Combo1", "tBAddress", "tPhone(0)", "tPhone(1)",
                                       "tFax", "tHAddress", "tEmail", "tNotes"}));
        for (QLineEdit* t : lines)
            QCOMPARE(t->text(), QString());
        for (LimitedTextBox* t : {phone.tBAddress, phone.tHAddress, phone.tNotes})
            QCOMPARE(t->Text(), QString());
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(phone.tLog->Text(), QStringLiteral("05/03/96 ...\r\nNotes"));
        QVERIFY(phone.tLog->isVisible());
        QCOMPARE(SaveOp, short(2));
        QCOMPARE(QApplication::focusWidget(), phone.tLName);
        // The record buffer still holds the entry that was shown.
        QVERIFY(RecordBuffer == shown);

        // Showing an entry again puts the window back into the update state.
        phone.ShowRecord();
        QCOMPARE(SaveOp, short(3));
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPhoneRecord)
#include "tst_phone_record.moc"
