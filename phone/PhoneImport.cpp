// vCard and CSV files dropped on the window: their contacts imported into the phone book; an
// entry line dragged out of a list: that entry as a vCard.
#include "phone/Phone.h"

#include "exchange/Interchange.h"
#include "exchange/PhoneBookTransfer.h"
#include "look/MessageBox.h"
#include "store/ListRules.h"
#include "store/Cards.h"
#include "store/RecordManager.h"
#include "store/Store.h"
#include "store/WholeFile.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QDir>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace {

// The local files of a drag that hold contacts, told by their endings.
QStringList ContactFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (!path.isEmpty() && (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard") || suffix == QLatin1String("csv")))
            files.append(path);
    }
    return files;
}

// A file name for the card of name: the characters file systems and desktops refuse become "_".
QString CardFileName(QString name)
{
    for (QChar& c : name) {
        if (c < u' ' || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    name = name.trimmed();
    return (name.isEmpty() ? QStringLiteral("entry") : name) + QStringLiteral(".vcf");
}

}  // namespace

bool Phone::ContactFilesDragged(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget == this || widget->window() != this
        || ContactFiles(static_cast<QDropEvent*>(event)->mimeData()).isEmpty())
        return false;
    if (type == QEvent::Drop)
        dropEvent(static_cast<QDropEvent*>(event));
    else
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
    return true;
}

void Phone::dragEnterEvent(QDragEnterEvent* event)
{
    if (!ContactFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Phone::dropEvent(QDropEvent* event)
{
    const QStringList paths = ContactFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();

    // Every file is read before the question: one that cannot be, and nothing is imported.
    QList<PhoneBookTransfer::ReadFile> files;
    qsizetype count = 0;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        QByteArray bytes;
        QString reason;
        if (!ReadWholeFile(path, &bytes, &reason)) {
            MsgBox(QStringLiteral("%1 could not be read: %2").arg(name, reason));
            return;
        }
        ReadResult read = Interchange::ReadContacts(bytes, name);
        if (!read.ok) {
            MsgBox(read.error);
            return;
        }
        count += read.contacts.size();
        files.append({name, std::move(read)});
    }
    const QString what = paths.size() == 1 ? QFileInfo(paths.first()).fileName() : QStringLiteral("The %1 files").arg(paths.size());
    const QString entries = count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
    if (MsgBox(QStringLiteral("%1 holds %2.\rImport them into the phone book?").arg(what, entries), kYesNoQuestion) != kAnswerYes)
        return;

    // The import leaves no record current; the entry on show is found again, as after a
    // re-index, so that Save and Delete still act on it.
    const ContactRecord shown = RecordBuffer;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PhoneBookTransfer::ImportReport report;
    {
        const ListUpdate update(this);
        report = PhoneBookTransfer::Import(files, Lists);
        RefindShownEntry(shown);
        MarkShownEntry();
    }
    // Freed on several threads before the report shows, not in this one once it is closed.
    for (PhoneBookTransfer::ReadFile& file : files)
        Interchange::FreeContacts(&file.read);
    for (const QString& category : report.newClasses)
        AddToCombo(category);
    QApplication::restoreOverrideCursor();
    // The whole report, however long: its counts on top, every list below them.
    MsgReport(report.Summary(), report.Lists(-1));
}

QMimeData* Phone::EntryAsVCard(int list, int row)
{
    const QByteArray line = Lists.Out[size_t(list)].Line(row);
    if (!ListRules::IsEntryLine(line))
        return nullptr;
    // The entry is looked up as a pick looks it up; the record manager then stands on the
    // entry on show again, so that Save and Delete still act on it.
    const ContactRecord shown = RecordBuffer;
    std::optional<ExportEntry> entry;
    if (GetEntryOfLine(line, list) == Btr::Success) {
        entry = ExportEntry{RecordBuffer, std::nullopt};
        // The whole card goes out, as the export gives it; an entry without one, or whose
        // card cannot be read, goes as its record alone.
        if (StoredCard stored; GetCard(PosBlock, RecordBuffer.Key().constData(), &stored) == Btr::Success)
            entry->stored = std::move(stored);
    }
    RefindShownEntry(shown);
    if (!entry)
        return nullptr;

    const QByteArray card = Interchange::WriteVCard(QList<ExportEntry>{*entry}, 3);
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/vcard"), card);
    data->setData(QStringLiteral("text/x-vcard"), card);
    // Desktops and mail programs take a file: the card as a file of the entry's name, kept in
    // the user's cache. Without one the drag carries the card alone.
    const QDir cards(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kro-phon/cards"));
    const QString path = cards.filePath(CardFileName(NameText(entry->record.Trimmed(Field::LastName), entry->record.Trimmed(Field::FirstName))));
    QString error;
    if (QDir().mkpath(cards.path()) && ReplaceWholeFile(path, card, &error))
        data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}
