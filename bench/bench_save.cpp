// How long does saving a changed entry take in a phone book of 100,000 contacts with a call
// log of 100,000 calls (about 10 MB)? From the confirmed question to "Saved": the update,
// the lists, and the call log rewritten with the new name.
#include "bench/BenchBook.h"
#include "calls/CallLog.h"
#include "look/MessageBox.h"
#include "phone/Phone.h"
#include "store/Cp1252.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <random>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir temp(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
    if (!bench::OpenListedBook(bench::BooksDir(temp).path(), bench::kContacts))
        return 1;

    // A call log of 100,000 calls of the book's contacts.
    std::vector<ContactRecord> contacts;
    bench::BookContacts(bench::kContacts, bench::kSeed, [&](const ContactRecord& r) { contacts.push_back(r); });
    QByteArray log = "   DATE       TIME    MM:SS     PHONE        NAME\r\n";
    // The fixed seed gives the same sequence of numbers in each run; it picks the contacts of the
    // calls here and the rows to save further down.
    std::mt19937 rng(3);
    for (int i = 0; i < 100000; ++i) {
        const ContactRecord& c = contacts[rng() % contacts.size()];
        // Each call takes two lines ended by CR LF: the call itself with number and "last, first"
        // name, then a note.
        log += "12-20-2026  10:15:00  03:12  " + Cp1252::Encode(c.Trimmed(Field::Phone1)) + "  "
             + Cp1252::Encode(c.Trimmed(Field::LastName)) + ", " + Cp1252::Encode(c.Trimmed(Field::FirstName))
             + "\r\nAsked about the invoice.\r\n";
    }
    QFile file(LogPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(log) != log.size())
        return 1;
    // Closing writes out what QFile still buffers, so the log is whole on disk before the window
    // is made and the saves are timed.
    file.close();

    MsgBoxSeam::Begin();
    Phone phone;
    phone.show();
    QApplication::processEvents();
    QListView* names = phone.Out1[0];
    const NameListModel& lines = phone.Lists.Out[0];
    std::vector<double> saves;
    for (int i = 0; i < 10; ++i) {
        // Steps on from a random row to the next entry line, past the last row back to row 0. The
        // list must hold at least one entry line, or the search would not end.
        int row = int(rng() % uint32_t(lines.Count()));
        while (!ListRules::IsEntryLine(lines.Line(row)))
            row = (row + 1) % lines.Count();
        names->setCurrentIndex(lines.index(row));
        // The added text makes the entry differ from the stored one; a row drawn twice gets it
        // twice.
        phone.tFName->setText(phone.tFName->text() + QStringLiteral(" Jr"));
        // Messages left from earlier would spoil the exact comparison after the save.
        MsgBoxSeam::TakeShown();
        // Queued before the clock starts, as the question comes up inside the timed call.
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        QElapsedTimer t;
        t.start();
        phone.b_Save_Click();
        saves.push_back(double(t.nsecsElapsed()) / 1e6);
        const QStringList shown = MsgBoxSeam::TakeShown();
        if (shown != QStringList{QStringLiteral("Save changed entry?"), QStringLiteral("Saved")}) {
            std::fprintf(stderr, "the save said: %s\n", qPrintable(shown.join(QStringLiteral(" | "))));
            return 1;
        }
    }
    phone.Lists.ListsChanged = false;
    std::sort(saves.begin(), saves.end());
    std::printf("call log                      %.1f MB, 100000 calls\n", double(QFileInfo(LogPath()).size()) / 1e6);
    // With ten sorted times, index 5 is the sixth smallest, the upper of the two middle ones.
    std::printf("save of a changed entry       median %.0f ms, max %.0f ms of %zu (target 150 ms)\n",
                saves[saves.size() / 2], saves.back(), saves.size());
    return 0;
}
