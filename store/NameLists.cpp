// Loading, saving, filing and re-indexing the name lists.
#include "NameLists.h"

#include "ProgramDir.h"
#include "RecordManager.h"

#include <QFile>
#include <QSaveFile>

using namespace ListRules;

QString NameLists::SideFilePath(int k)
{
    return ProgramFile(QStringLiteral("Kro_Phon.%1").arg(k));
}

void NameLists::LoadLists()
{
    for (int k = 0; k < 3; ++k) {
        QFile file(SideFilePath(k));
        Out[size_t(k)].SetLines(file.open(QIODevice::ReadOnly) ? ParseSideFile(file.readAll()) : Lines());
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

    KeyBuffer = QByteArray(ContactRecord::kKeySize, ' ');
    unsigned short length = ContactRecord::kSize;
    Status = btrcall(Btr::GetFirst, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(),
                     short(KeyBuffer.size()), KeyNumber);
    while (Status == Btr::Success) {
        const EntryLines e = LinesOf(RecordBuffer);
        builders[kNamesList].Add(e.names, e.namesHeading);
        if (!e.classLine.isEmpty())
            builders[kClassList].Add(e.classLine, e.classHeading);
        if (!e.companyLine.isEmpty())
            builders[kCompanyList].Add(e.companyLine, e.companyHeading);
        changed = true;
        Status = btrcall(Btr::GetNext, PosBlock, RecordBuffer.Data(), &length, KeyBuffer.data(),
                         short(KeyBuffer.size()), KeyNumber);
    }
    for (int k = 0; k < 3; ++k)
        Out[size_t(k)].SetLines(builders[size_t(k)].Take());
    // Removing the old entry lines is a change too, even when the file holds no record.
    ListsChanged = ListsChanged || changed;
}
