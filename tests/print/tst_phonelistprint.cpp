// The painting of a printed list onto a device that stops taking pages part-way, as a printer
// that goes away does: the painting stops there and says why.
#include "print/PhoneListPrint.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QtTest>

namespace {

// A PDF writer that takes pages up to its limit, then refuses the next.
class PagesUpTo : public QPdfWriter {
public:
    PagesUpTo(QIODevice* device, int pages) : QPdfWriter(device), m_left(pages - 1) {}
    bool newPage() override { return m_left-- > 0 && QPdfWriter::newPage(); }

private:
    int m_left;
};

// Enough entries for several pages.
PhoneList::Text ManyEntries()
{
    PhoneList::Text text;
    text.title = QStringLiteral("Kro Phone Book: NAMES");
    text.blocks.push_back({true, {QStringLiteral("S")}});
    for (int i = 0; i < 300; ++i)
        text.blocks.push_back({false, {QStringLiteral("Smith, Anna %1").arg(i), QStringLiteral("Phone: 555-0101")}});
    return text;
}

}  // namespace

class TestPhoneListPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failingDevice_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("why");
        QTest::newRow("stops after the first page") << 1 << QStringLiteral("the printer took no page after page 1");
        QTest::newRow("stops after the third page") << 3 << QStringLiteral("the printer took no page after page 3");
        QTest::newRow("takes every page") << 100 << QString();
    }
    void failingDevice()
    {
        QFETCH(int, pages);
        QFETCH(QString, why);
        QBuffer pdf;
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        PagesUpTo printer(&pdf, pages);
        QString error;
        QCOMPARE(PhoneListPrint::Paint(&printer, ManyEntries(), &error), why.isEmpty());
        QCOMPARE(error, why);
    }
};

QTEST_MAIN(TestPhoneListPrint)
#include "tst_phonelistprint.moc"
