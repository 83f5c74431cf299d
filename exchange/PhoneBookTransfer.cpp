// The import of read files into the data file and the lists, and the walk for an export.
#include "exchange/PhoneBookTransfer.h"

#include "store/Cp1252.h"
#include "store/ListRules.h"
#include "store/RecordManager.h"
#include "store/Store.h"
#include "store/Threads.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <memory>
#include <numeric>
#include <vector>

namespace PhoneBookTransfer {

namespace {

// One contact the transaction wrote: the record, and for a replacement the one it replaced.
struct Written {
    const ImportedContact* contact;
    // Apart, so that a list of 100,000 new entries is not one of 100,000 spare records.
    std::unique_ptr<const ContactRecord> replaced;
};

// The record manager is left as the header promises: a blank buffer and no current record.
// The highest key there is either is missing (a failed Get) or is the last one (the Get Next
// after it fails); a failed Get leaves no record current.
void ForgetCurrentRecord()
{
    KeyBuffer = QByteArray(ContactRecord::kKeySize, '\xff');
    if (CallDataFile(Btr::GetEqual) == Btr::Success)
        CallDataFile(Btr::GetNext);
    RecordBuffer = ContactRecord();
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
}

void AppendLines(QStringList* to, const QString& name, const QStringList& lines)
{
    for (const QString& line : lines)
        to->append(name + QStringLiteral(": ") + line);
}

// Whether the Class list has a heading the record's class files under, as the list's own
// placing rule looks for it.
bool HasClassHeading(const NameLists& lists, const ListRules::EntryLines& e)
{
    const NameListModel& classes = lists.Out[kClassList];
    return ListRules::PlaceInClass(classes.AllLines(), classes.HeadingRows(), e.classLine, e.classHeading).position >= 0;
}

void Section(QString* text, const QString& title, const QStringList& lines, qsizetype atMost)
{
    if (lines.isEmpty())
        return;
    *text += title + QStringLiteral(":\n");
    const qsizetype shown = atMost < 0 ? lines.size() : std::min(atMost, lines.size());
    for (qsizetype i = 0; i < shown; ++i)
        *text += QStringLiteral("  ") + lines[i] + u'\n';
    if (shown < lines.size())
        *text += QStringLiteral("  ... and %1 more\n").arg(lines.size() - shown);
}

}  // namespace

QString ImportReport::Text(qsizetype listAtMost) const
{
    QString text;
    if (!ok)
        text += QStringLiteral("Nothing was imported: ") + error + u'\n';
    if (dryRun && ok)
        text += QStringLiteral("Dry run: nothing was written. The import would give:\n");
    if (ok) {
        text += QStringLiteral("%1 taken, %2 replaced, %3 skipped.\n").arg(taken.size()).arg(replaced.size()).arg(skipped.size());
        if (!newClasses.isEmpty())
            text += QStringLiteral("New classes: ") + newClasses.join(QStringLiteral(", ")) + u'\n';
        Section(&text, QStringLiteral("Taken"), taken, listAtMost);
        Section(&text, QStringLiteral("Replaced"), replaced, listAtMost);
        Section(&text, QStringLiteral("Skipped"), skipped, listAtMost);
        Section(&text, QStringLiteral("Moved to the notes"), movedToNotes, listAtMost);
        Section(&text, QStringLiteral("Not taken (no room in the notes)"), notTaken, listAtMost);
        Section(&text, QStringLiteral("Not in Windows-1252 (each became \"?\")"), unrepresentable, listAtMost);
    }
    Section(&text, QStringLiteral("Files"), fileMessages, listAtMost);
    return text;
}

ImportReport Import(const QList<ReadFile>& files, NameLists& lists, const ImportOptions& options)
{
    ImportReport report;
    report.dryRun = options.dryRun;
    for (const ReadFile& file : files)
        AppendLines(&report.fileMessages, file.fileName, file.read.fileMessages);
    for (const ReadFile& file : files) {
        if (!file.read.ok) {
            report.ok = false;
            report.error = file.fileName + QStringLiteral(": ") + file.read.error;
            return report;
        }
    }

    // Nothing of a given-up import stays: not in the file, not in the report's counts.
    const auto giveUp = [&](const QString& why, short status, bool abort = true) {
        // A full or failing disk is the file's, not the contact's the call was about.
        const QString system = status == Btr::IoError ? DataFileSystemError() : QString();
        if (abort && !options.dryRun)
            CallDataFile(Btr::AbortTransaction);
        ForgetCurrentRecord();
        ImportReport failed;
        failed.dryRun = options.dryRun;
        failed.ok = false;
        failed.error = !system.isEmpty() ? system : why + QStringLiteral(" (") + StatusText(status) + u')';
        failed.fileMessages = report.fileMessages;
        return failed;
    };

    if (!options.dryRun) {
        if (const short status = CallDataFile(Btr::BeginTransaction); status != Btr::Success)
            return giveUp(QStringLiteral("the data file could not begin the import"), status);
    }
    std::vector<Written> written;
    qsizetype contacts = 0;
    for (const ReadFile& file : files)
        contacts += file.read.contacts.size();
    written.reserve(size_t(contacts));
    QSet<QByteArray> seen;
    seen.reserve(contacts);
    for (const ReadFile& file : files) {
        for (const ImportedContact& contact : file.read.contacts) {
            const QByteArray key = contact.record.Key();
            if (seen.contains(key)) {
                report.skipped.append(contact.name + QStringLiteral(": twice in the import; the first one counts"));
                continue;
            }
            seen.insert(key);
            KeyBuffer = key;
            const short found = CallDataFile(Btr::GetEqual);
            if (found != Btr::Success && found != Btr::KeyNotFound)
                return giveUp(QStringLiteral("the data file could not be read at ") + contact.name, found);
            if (found == Btr::Success && !options.replace) {
                report.skipped.append(contact.name + QStringLiteral(": already in the phone book"));
                continue;
            }
            Written w{&contact, {}};
            if (found == Btr::Success)
                w.replaced = std::make_unique<const ContactRecord>(RecordBuffer);
            written.push_back(std::move(w));
        }
    }
    // Written in key order, whatever the order of the files: each entry then goes to the end
    // of the key's index, where one out of order would touch a page of it anywhere (a phone's
    // export of 100,000 in its own order takes half a second longer). Every key is written
    // once, so the order changes nothing in the file.
    // The lists take them in the same order, the order of a re-index, so that they come out
    // as a re-index would file them even where two entries are equal without regard to case.
    std::vector<const Written*> byKey;
    byKey.reserve(written.size());
    for (const Written& w : written)
        byKey.push_back(&w);
    std::sort(byKey.begin(), byKey.end(), [](const Written* a, const Written* b) {
        return std::memcmp(a->contact->record.Data(), b->contact->record.Data(), ContactRecord::kKeySize) < 0;
    });
    if (!options.dryRun) {
        for (const Written* w : byKey) {
            const ImportedContact& contact = *w->contact;
            // An Update replaces the current record: the stored one is got again first.
            if (w->replaced) {
                KeyBuffer = contact.record.Key();
                if (const short found = CallDataFile(Btr::GetEqual); found != Btr::Success)
                    return giveUp(QStringLiteral("the data file could not be read at ") + contact.name, found);
            }
            RecordBuffer = contact.record;
            KeyBuffer = contact.record.Key();
            const short status = CallDataFile(w->replaced ? Btr::Update : Btr::Insert);
            if (status != Btr::Success)
                return giveUp(QStringLiteral("the data file refused ") + contact.name, status);
        }
    }
    // The End writes the whole import to disk, which takes a while for a large one: the lists
    // are filed meanwhile, here, and put back as they were when it fails, so that they show
    // the new entries only once the file holds them all. Until the End is over the record
    // manager refuses every call from here (it serves one thread at a time), so the filing
    // cannot touch the data file under it. A dry run files nothing, but finds the new classes
    // the same way, counting those it would have added.
    std::future<short> ended;
    const std::array<Lines, 3> listed = {lists.Out[0].AllLines(), lists.Out[1].AllLines(), lists.Out[2].AllLines()};
    const bool listsChanged = lists.ListsChanged;
    if (!options.dryRun) {
        // Without a thread to be had, the End runs here, before the filing.
        ended = StartThread([] { return CallDataFile(Btr::EndTransaction); });
    }

    // The classes whose heading is known to be there, or to be added: each is looked up in the
    // Class list once, not once for every entry of it.
    QSet<QByteArray> headed;
    // New entries only are filed in one pass; a replaced entry's lines are moved one by one,
    // since a removal between two filings can change where the second one goes.
    const bool oneByOne = std::any_of(written.begin(), written.end(), [](const Written& w) { return w.replaced != nullptr; });
    for (const Written& w : written) {
        const ContactRecord& record = w.contact->record;
        const ListRules::EntryLines e = ListRules::LinesOf(record);
        if (!e.classLine.isEmpty() && !headed.contains(e.classHeading)) {
            headed.insert(e.classHeading);
            if (!HasClassHeading(lists, e)) {
                report.newClasses.append(Cp1252::Decode(e.classHeading));
                if (!options.dryRun)
                    lists.AddClassHeading(e.classHeading);
            }
        }
        (w.replaced ? report.replaced : report.taken).append(w.contact->name);
        AppendLines(&report.movedToNotes, w.contact->name, w.contact->movedToNotes);
        AppendLines(&report.notTaken, w.contact->name, w.contact->notTaken);
        AppendLines(&report.unrepresentable, w.contact->name, w.contact->unrepresentable);
    }
    if (!options.dryRun && oneByOne) {
        for (const Written* w : byKey) {
            if (w->replaced)
                lists.RemoveFromLists(*w->replaced);
            lists.AddToLists(w->contact->record);
        }
    } else if (!options.dryRun && !byKey.empty()) {
        std::vector<ContactRecord> filed;
        filed.reserve(byKey.size());
        for (const Written* w : byKey)
            filed.push_back(w->contact->record);
        lists.AddAllToLists(filed);
    }
    if (!options.dryRun) {
        // A failed End keeps nothing of the transaction; there is nothing left to abort.
        if (const short status = ended.get(); status != Btr::Success) {
            for (size_t k = 0; k < listed.size(); ++k) {
                if (lists.Out[k].AllLines() != listed[k])
                    lists.Out[k].SetLines(listed[k]);
            }
            lists.ListsChanged = listsChanged;
            return giveUp(QStringLiteral("the data file could not take the import"), status, false);
        }
    }
    ForgetCurrentRecord();
    return report;
}

short ExportRecords(QList<ContactRecord>* records, const QString& className)
{
    // Read in the file's order, the quick way through a large book, then put in key order in
    // place: the order is sorted, and each cycle of it moved round through one spare record.
    const qsizetype start = records->size();
    const short status = ReadAllRecords(PosBlock, [&](const char* bytes) {
        ContactRecord record;
        std::memcpy(record.Data(), bytes, ContactRecord::kSize);
        if (InClass(record, className))
            records->append(record);
    });
    ContactRecord* read = records->data() + start;
    std::vector<qsizetype> order(size_t(records->size() - start));
    std::iota(order.begin(), order.end(), 0);
    // Key 0 sorts by unsigned byte value, as memcmp compares.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::memcmp(read[a].Data(), read[b].Data(), ContactRecord::kKeySize) < 0;
    });
    for (qsizetype i = 0; i < qsizetype(order.size()); ++i) {
        if (order[size_t(i)] == i)
            continue;
        const ContactRecord spare = read[i];
        qsizetype at = i;
        while (order[size_t(at)] != i) {
            const qsizetype from = order[size_t(at)];
            read[at] = read[from];
            order[size_t(at)] = at;
            at = from;
        }
        read[at] = spare;
        order[size_t(at)] = at;
    }
    RecordBuffer = ContactRecord();
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    return status;
}

}  // namespace PhoneBookTransfer
