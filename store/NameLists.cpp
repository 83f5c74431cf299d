// Loading, saving, filing and re-indexing the name lists.
#include "NameLists.h"

#include "ProgramDir.h"
#include "RecordManager.h"

#include <QFile>
#include <QSaveFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace ListRules;

QString NameLists::SideFilePath(int k)
{
    return ProgramFile(QStringLiteral("Kro_Phon.%1").arg(k));
}

void NameLists::LoadLists()
{
    ClassHeadings.clear();
    for (int k = 0; k < 3; ++k) {
        QFile file(SideFilePath(k));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        Out[size_t(k)].SetLines(ParseSideFile(bytes, k == kClassList ? &ClassHeadings : nullptr));
    }
}

bool NameLists::SaveLists(QString* error)
{
    if (!ListsChanged)
        return true;
    QStringList failed;
    for (int k = 0; k < 3; ++k) {
        const QString path = SideFilePath(k);
        const QByteArray bytes = FormatSideFile(Out[size_t(k)].AllLines());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            failed.append(QStringLiteral("%1: %2").arg(path, file.errorString()));
    }
    if (!failed.isEmpty() && error != nullptr)
        *error = failed.join(u'\r');
    return failed.isEmpty();
}

void NameLists::AddToLists(const ContactRecord& record)
{
    const EntryLines e = LinesOf(record);
    const auto file = [](NameListModel& list, Placement p, const QByteArray& line) {
        if (p.appendHeading)
            list.Append("?");
        if (p.position >= 0)
            list.Insert(p.position, line);
    };
    NameListModel& names = Out[kNamesList];
    file(names, PlaceInNames(names.AllLines(), e.names, e.namesHeading), e.names);
    if (!e.classLine.isEmpty()) {
        NameListModel& classes = Out[kClassList];
        file(classes, PlaceInClass(classes.AllLines(), e.classLine, e.classHeading), e.classLine);
    }
    if (!e.companyLine.isEmpty()) {
        NameListModel& companies = Out[kCompanyList];
        file(companies, PlaceInCompany(companies.AllLines(), e.companyLine, e.companyHeading), e.companyLine);
    }
    ListsChanged = true;
}

void NameLists::RebuildLists()
{
    std::array<ListBuilder, 3> builders = {ListBuilder(kNamesList, Out[0].AllLines()),
                                           ListBuilder(kClassList, Out[1].AllLines()),
                                           ListBuilder(kCompanyList, Out[2].AllLines())};
    bool changed = false;
    for (const ListBuilder& b : builders)
        changed |= b.Removed() > 0;

    // The entries are filed on a thread of their own while this one reads the data file;
    // nothing but the builders is touched there, and the lists change only after both ended.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::vector<EntryLines>> batches;
    bool walked = false;
    std::thread filer([&] {
        for (;;) {
            std::vector<EntryLines> batch;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return !batches.empty() || walked; });
                if (batches.empty())
                    return;
                batch = std::move(batches.front());
                batches.pop_front();
            }
            for (const EntryLines& e : batch) {
                builders[kNamesList].Add(e.names, e.namesHeading);
                if (!e.classLine.isEmpty())
                    builders[kClassList].Add(e.classLine, e.classHeading);
                if (!e.companyLine.isEmpty())
                    builders[kCompanyList].Add(e.companyLine, e.companyHeading);
            }
        }
    });
    const auto hand = [&](std::vector<EntryLines>& batch, bool last) {
        {
            std::lock_guard lock(mutex);
            if (!batch.empty())
                batches.push_back(std::move(batch));
            walked = last;
        }
        ready.notify_one();
        batch.clear();
    };

    constexpr size_t kBatch = 512;
    std::vector<EntryLines> batch;
    batch.reserve(kBatch);
    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    unsigned short length = ContactRecord::kSize;
    Status = btrcall(Btr::GetFirst, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(),
                     short(KeyBuffer.size()), KeyNumber);
    while (Status == Btr::Success) {
        batch.push_back(LinesOf(RecordBuffer));
        if (batch.size() == kBatch) {
            hand(batch, false);
            batch.reserve(kBatch);
        }
        changed = true;
        Status = btrcall(Btr::GetNext, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(),
                         short(KeyBuffer.size()), KeyNumber);
    }
    hand(batch, true);
    filer.join();

    for (int k = 0; k < 3; ++k)
        Out[size_t(k)].SetLines(builders[size_t(k)].Take());
    // Removing the old entry lines is a change too, even when the file holds no record.
    ListsChanged = ListsChanged || changed;
}
