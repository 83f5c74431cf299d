// The import of read files into the data file and the lists, and the walk for an export.
#include "exchange/PhoneBookTransfer.h"

#include "exchange/CardMerge.h"
#include "exchange/CardRecord.h"
#include "store/Cards.h"
#include "store/Cp1252.h"
#include "store/ListRules.h"
#include "store/RecordManager.h"
#include "store/Store.h"
#include "store/Threads.h"

#include <QHash>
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

// The record and card an entry gets when they are not a contact's own: a merge's, or a
// contact's under a first name told apart from another person's.
struct Own {
    ContactRecord record;
    Vcf::FullCard card;
    // The name text the report shows it by, where it is not the contact's.
    QString name;
};

// One entry the transaction writes: a contact's, and for a merge or a replacement the stored
// record it changes.
struct Written {
    const ImportedContact* contact;
    // Apart, so that a list of 100,000 new entries is not one of 100,000 spare records.
    std::unique_ptr<Own> own;
    std::unique_ptr<const ContactRecord> replaced;
    // A merged stored entry: said in the report's merges, filed as a replaced one.
    bool merged = false;

    const ContactRecord& Record() const { return own ? own->record : contact->record; }
    const Vcf::FullCard& Card() const { return own ? own->card : contact->card; }
    const QString& Name() const { return own && !own->name.isEmpty() ? own->name : contact->name; }
};

// The card a merge starts from: the contact's, or one its record alone makes where the reading
// gave none.
Vcf::FullCard CardToMerge(const ContactRecord& record, const Vcf::FullCard& card)
{
    return card.IsEmpty() ? CardRecord::Current(record, nullptr) : card;
}

// How many entries' cards are made ready for the data file at a time, on other threads, while
// the entries before them are written: 100,000 cards take 0.7 s to make in one thread, as
// long as a third of their writing; a part's cards, photos and all, stay a few megabytes.
constexpr size_t kCardsAhead = 2048;

// The cards of the entries [begin, begin + kCardsAhead) of byKey as the data file keeps them
// (an empty one for an entry without a card).
std::vector<StoredCard> MakeCards(const std::vector<const Written*>& byKey, size_t begin)
{
    const size_t count = std::min(kCardsAhead, byKey.size() - begin);
    std::vector<StoredCard> cards(count);
    RunInParts<int>(
        qsizetype(count),
        [&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                const Written& w = *byKey[begin + size_t(i)];
                if (!w.Card().IsEmpty())
                    cards[size_t(i)] = CardRecord::ToStored(w.Card(), w.Record());
            }
            return 0;
        },
        256);
    return cards;
}

// Stores the entry's card (made by MakeCards) with its record, or for a replacement by a
// contact without one takes the old card away, so that nothing of the replaced entry stays
// behind it.
short WriteCard(const Written& w, const StoredCard& made)
{
    const ContactRecord& record = w.Record();
    if (!w.Card().IsEmpty())
        return PutCard(PosBlock, record.Data(), made);
    return w.replaced ? DropCard(PosBlock, record.Data()) : Btr::Success;
}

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

// Puts count items in key order in place, read in the file's order (the quick way through a
// large book): the order is sorted, and each cycle of it moved round through one spare item.
// Key 0 sorts by unsigned byte value, as memcmp compares.
template <typename Item, typename KeyOf>
void PutInKeyOrder(Item* items, qsizetype count, KeyOf keyOf)
{
    std::vector<qsizetype> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::memcmp(keyOf(items[a]), keyOf(items[b]), ContactRecord::kKeySize) < 0;
    });
    for (qsizetype i = 0; i < count; ++i) {
        if (order[size_t(i)] == i)
            continue;
        Item spare = std::move(items[i]);
        qsizetype at = i;
        while (order[size_t(at)] != i) {
            const qsizetype from = order[size_t(at)];
            items[at] = std::move(items[from]);
            order[size_t(at)] = at;
            at = from;
        }
        items[at] = std::move(spare);
        order[size_t(at)] = at;
    }
}

// Decides, contact by contact in the order of the files, what each becomes: a new entry, a
// merge into an entry (stored, or new in the import), a replacement, or nothing; and under
// which key, told apart from another person's. Reads the data file only.
class Placer {
public:
    Placer(Duplicates mode, qsizetype contacts, ImportReport* report) : m_mode(mode), m_report(report)
    {
        written.reserve(size_t(contacts));
        m_met.reserve(contacts);
    }

    // Places the contact. Returns Success, or the status of a failed read, with *at the name
    // of the contact it failed at.
    short Place(const ImportedContact& contact, QString* at)
    {
        // The contact's key, and after another person's the next first name told apart.
        std::optional<ContactRecord> apart;
        for (int n = 1;; ++n) {
            if (n > 1) {
                apart = contact.record;
                apart->Set(Field::FirstName, CardMerge::ApartFirstName(contact.record.Trimmed(Field::FirstName), n));
            }
            const ContactRecord& record = apart ? *apart : contact.record;
            *at = apart ? NameText(record.Trimmed(Field::LastName), record.Trimmed(Field::FirstName)) : contact.name;
            const QString& name = *at;
            const QByteArray key = record.Key();
            const auto met = m_met.constFind(key);
            if (met != m_met.cend() && *met != kLeft) {
                Written& first = written[*met];
                if (!CardMerge::SamePerson(first.Card(), contact.card))
                    continue;
                if (m_mode != Duplicates::Merge) {
                    m_report->skipped.append(name + QStringLiteral(": twice in the import; the first one counts"));
                    return Btr::Success;
                }
                CardMerge::Merged m = CardMerge::Merge(first.Record(), CardToMerge(first.Record(), first.Card()), record,
                                                       CardToMerge(record, contact.card));
                if (Said(contact, name, m, QStringLiteral(" (again in the import)"))) {
                    const QString shownAs = first.own ? first.own->name : QString();
                    first.own = std::make_unique<Own>(Own{std::move(m.record), std::move(m.card), shownAs});
                }
                return Btr::Success;
            }

            KeyBuffer = key;
            const short found = CallDataFile(Btr::GetEqual);
            if (found == Btr::KeyNotFound) {
                m_met.insert(key, written.size());
                Written w{&contact, {}, {}};
                if (apart) {
                    m_report->namedApart.append(name + QStringLiteral(": so named, since %1 is another person").arg(contact.name));
                    w.own = std::make_unique<Own>(Own{*apart, contact.card, name});
                }
                written.push_back(std::move(w));
                return Btr::Success;
            }
            if (found != Btr::Success)
                return found;
            auto stored = std::make_unique<const ContactRecord>(RecordBuffer);
            StoredCard storedCard;
            const short got = GetCard(PosBlock, key.constData(), &storedCard);
            if (got != Btr::Success && got != Btr::KeyNotFound)
                return got;
            const bool hasCard = got == Btr::Success;
            const Vcf::FullCard entryCard = hasCard ? CardRecord::Current(*stored, &storedCard) : Vcf::FullCard();
            // An entry without a card of its own has no name but its key to tell against.
            if (!CardMerge::SamePerson(entryCard, contact.card))
                continue;
            const bool again = met != m_met.cend();
            if (m_mode == Duplicates::Skip || (again && m_mode == Duplicates::Replace)) {
                m_report->skipped.append(name + (again ? QStringLiteral(": twice in the import; the first one counts")
                                                       : QStringLiteral(": already in the phone book")));
                m_met.insert(key, kLeft);
                return Btr::Success;
            }
            if (m_mode == Duplicates::Replace) {
                m_met.insert(key, written.size());
                Written w{&contact, {}, std::move(stored)};
                if (apart)
                    w.own = std::make_unique<Own>(Own{*apart, contact.card, name});
                written.push_back(std::move(w));
                return Btr::Success;
            }
            const Vcf::FullCard incoming = CardToMerge(record, contact.card);
            CardMerge::Merged m = CardMerge::Merge(
                *stored, hasCard ? entryCard : CardMerge::WithNamesOf(CardRecord::Current(*stored, nullptr), incoming), record,
                incoming);
            if (!Said(contact, name, m, {})) {
                m_met.insert(key, kLeft);
                return Btr::Success;
            }
            m_met.insert(key, written.size());
            Written w{&contact, std::make_unique<Own>(Own{std::move(m.record), std::move(m.card), name}), std::move(stored)};
            w.merged = true;
            written.push_back(std::move(w));
            return Btr::Success;
        }
    }

    std::vector<Written> written;

private:
    // Says a merge in the report: what it added, and the contact's lines where its fields went
    // in. False when it brought nothing new, said as "already there".
    bool Said(const ImportedContact& contact, const QString& name, const CardMerge::Merged& m, const QString& where)
    {
        if (m.added.isEmpty() && !m.recordChanged) {
            m_report->skipped.append(name + QStringLiteral(": already there") + where);
            return false;
        }
        m_report->merged.append(name + where + QStringLiteral(": + ") + m.added.join(QStringLiteral(", + ")));
        if (m.notesFilled) {
            AppendLines(&m_report->movedToNotes, name, contact.movedToNotes);
            AppendLines(&m_report->notTaken, name, contact.notTaken);
        }
        if (m.recordChanged)
            AppendLines(&m_report->unrepresentable, name, contact.unrepresentable);
        return true;
    }

    // Where each key the import met stands: the entry written under it, or kLeft for a stored
    // entry a contact of the import met and left as it was.
    static constexpr size_t kLeft = size_t(-1);
    QHash<QByteArray, size_t> m_met;
    const Duplicates m_mode;
    ImportReport* m_report;
};

}  // namespace

QString ImportReport::Summary() const
{
    QString text;
    if (!ok)
        return QStringLiteral("Nothing was imported: ") + error + u'\n';
    if (dryRun)
        text += QStringLiteral("Dry run: nothing was written. The import would give:\n");
    text += QStringLiteral("%1 taken, %2 merged, %3 replaced, %4 skipped.\n")
                .arg(taken.size())
                .arg(merged.size())
                .arg(replaced.size())
                .arg(skipped.size());
    if (!namedApart.isEmpty())
        text += QStringLiteral("%1 taken under a first name told apart from another person's.\n").arg(namedApart.size());
    if (!newClasses.isEmpty())
        text += QStringLiteral("New classes: ") + newClasses.join(QStringLiteral(", ")) + u'\n';
    return text;
}

QString ImportReport::Lists(qsizetype listAtMost) const
{
    QString text;
    if (ok) {
        Section(&text, QStringLiteral("Taken"), taken, listAtMost);
        Section(&text, QStringLiteral("Merged"), merged, listAtMost);
        Section(&text, QStringLiteral("Replaced"), replaced, listAtMost);
        Section(&text, QStringLiteral("Skipped"), skipped, listAtMost);
        Section(&text, QStringLiteral("Named apart"), namedApart, listAtMost);
        Section(&text, QStringLiteral("Moved to the notes"), movedToNotes, listAtMost);
        Section(&text, QStringLiteral("Not taken (no room in the notes)"), notTaken, listAtMost);
        Section(&text, QStringLiteral("Named without a name of their own"), named, listAtMost);
        Section(&text, QStringLiteral("In the record's letters (the card keeps them as written)"), respelled, listAtMost);
        Section(&text, QStringLiteral("Not in Windows-1252 (each became \"?\")"), unrepresentable, listAtMost);
    }
    Section(&text, QStringLiteral("Files"), fileMessages, listAtMost);
    return text;
}

QString ImportReport::Text(qsizetype listAtMost) const
{
    return Summary() + Lists(listAtMost);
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
    qsizetype contacts = 0;
    for (const ReadFile& file : files)
        contacts += file.read.contacts.size();
    Placer placer(options.duplicates, contacts, &report);
    for (const ReadFile& file : files) {
        for (const ImportedContact& contact : file.read.contacts) {
            QString at;
            if (const short status = placer.Place(contact, &at); status != Btr::Success)
                return giveUp(QStringLiteral("the data file could not be read at ") + at, status);
        }
    }
    const std::vector<Written>& written = placer.written;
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
        return std::memcmp(a->Record().Data(), b->Record().Data(), ContactRecord::kKeySize) < 0;
    });
    if (!options.dryRun && !byKey.empty()) {
        std::future<std::vector<StoredCard>> ahead = StartThread([&byKey] { return MakeCards(byKey, 0); });
        for (size_t part = 0; part < byKey.size(); part += kCardsAhead) {
            const std::vector<StoredCard> cards = ahead.get();
            if (part + kCardsAhead < byKey.size())
                ahead = StartThread([&byKey, next = part + kCardsAhead] { return MakeCards(byKey, next); });
            for (size_t i = 0; i < cards.size(); ++i) {
                const Written* w = byKey[part + i];
                const ContactRecord& record = w->Record();
                // An Update replaces the current record: the stored one is got again first.
                if (w->replaced) {
                    KeyBuffer = record.Key();
                    if (const short found = CallDataFile(Btr::GetEqual); found != Btr::Success)
                        return giveUp(QStringLiteral("the data file could not be read at ") + w->Name(), found);
                }
                RecordBuffer = record;
                KeyBuffer = record.Key();
                short status = CallDataFile(w->replaced ? Btr::Update : Btr::Insert);
                if (status == Btr::Success)
                    status = WriteCard(*w, cards[i]);
                if (status != Btr::Success)
                    return giveUp(QStringLiteral("the data file refused ") + w->Name(), status);
            }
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
    // New entries only are filed in one pass; a replaced or merged entry's lines are moved one by one,
    // since a removal between two filings can change where the second one goes.
    const bool oneByOne = std::any_of(written.begin(), written.end(), [](const Written& w) { return w.replaced != nullptr; });
    for (const Written& w : written) {
        const ContactRecord& record = w.Record();
        const ListRules::EntryLines e = ListRules::LinesOf(record);
        if (!e.classLine.isEmpty() && !headed.contains(e.classHeading)) {
            headed.insert(e.classHeading);
            if (!HasClassHeading(lists, e)) {
                report.newClasses.append(Cp1252::Decode(e.classHeading));
                if (!options.dryRun)
                    lists.AddClassHeading(e.classHeading);
            }
        }
        // A merge is said where it was found, with what it added.
        if (w.merged)
            continue;
        (w.replaced ? report.replaced : report.taken).append(w.Name());
        AppendLines(&report.movedToNotes, w.Name(), w.contact->movedToNotes);
        AppendLines(&report.notTaken, w.Name(), w.contact->notTaken);
        AppendLines(&report.unrepresentable, w.Name(), w.contact->unrepresentable);
        AppendLines(&report.respelled, w.Name(), w.contact->respelled);
        AppendLines(&report.named, w.Name(), w.contact->named);
    }
    if (!options.dryRun && oneByOne) {
        for (const Written* w : byKey) {
            if (w->replaced)
                lists.RemoveFromLists(*w->replaced);
            lists.AddToLists(w->Record());
        }
    } else if (!options.dryRun && !byKey.empty()) {
        std::vector<const ContactRecord*> filed;
        filed.reserve(byKey.size());
        for (const Written* w : byKey)
            filed.push_back(&w->Record());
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
    const qsizetype start = records->size();
    const short status = ReadAllRecords(PosBlock, [&](const char* bytes) {
        ContactRecord record;
        std::memcpy(record.Data(), bytes, ContactRecord::kSize);
        if (InClass(record, className))
            records->append(record);
    });
    PutInKeyOrder(records->data() + start, records->size() - start, [](const ContactRecord& r) { return r.Data(); });
    RecordBuffer = ContactRecord();
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    return status;
}

short ExportEntries(QList<ExportEntry>* entries, const QString& className)
{
    return ExportEntriesInBatches(className, 4096, [&](QList<ExportEntry>& batch) {
        entries->append(std::move(batch));
        return true;
    });
}

short ExportEntriesInBatches(const QString& className, qsizetype batchSize,
                             const std::function<bool(QList<ExportEntry>& batch)>& take)
{
    QList<ExportEntry> batch;
    bool goOn = true;
    const auto handOver = [&] {
        goOn = take(batch);
        batch.clear();
        return goOn;
    };
    short status = ReadAllEntries(PosBlock, [&](const char* record, const StoredCard* card) {
        ExportEntry entry;
        std::memcpy(entry.record.Data(), record, ContactRecord::kSize);
        if (!InClass(entry.record, className))
            return true;
        if (card != nullptr)
            entry.stored = *card;
        if (batch.isEmpty())
            batch.reserve(batchSize);
        batch.append(std::move(entry));
        return batch.size() < batchSize || handOver();
    });
    if (goOn && !batch.isEmpty())
        handOver();
    ForgetCurrentRecord();
    RecordBuffer = ContactRecord();
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    return status;
}

namespace {

QByteArray ExportText(ExportFormat format, const QList<ExportEntry>& entries)
{
    return format == ExportFormat::Csv ? Interchange::WriteCsv(entries, false)
                                       : Interchange::WriteVCard(entries, format == ExportFormat::VCard4 ? 4 : 3);
}

}  // namespace

short WriteExport(ExportFormat format, const QString& className, const std::function<bool(QByteArrayView bytes)>& put,
                  ExportTally* tally, qsizetype batchSize)
{
    *tally = ExportTally();
    if (format == ExportFormat::Csv && !put(Interchange::WriteCsv(QList<ExportEntry>{})))
        return Btr::Success;
    std::future<QByteArray> making;
    bool putFailed = false;
    const auto putMade = [&](std::future<QByteArray>& made) {
        if (made.valid() && !putFailed && !put(made.get()))
            putFailed = true;
        return !putFailed;
    };
    const short status = ExportEntriesInBatches(className, batchSize, [&](QList<ExportEntry>& batch) {
        tally->entries += batch.size();
        if (format != ExportFormat::Csv) {
            for (const ExportEntry& e : std::as_const(batch)) {
                if (std::memchr(e.record.Data(), '\0', ContactRecord::kSize))
                    tally->withNul.append(e.record);
            }
        }
        // The batch before is put while this one is made and the next is read.
        std::future<QByteArray> before = std::move(making);
        making = StartThread([format, entries = std::move(batch)] { return ExportText(format, entries); });
        return putMade(before);
    });
    if (status == Btr::Success)
        putMade(making);
    else if (making.valid())
        making.wait();
    return status;
}

}  // namespace PhoneBookTransfer
