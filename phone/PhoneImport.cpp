// vCard and CSV files dropped on the window: their contacts imported into the phone book.
#include "Phone.h"

#include "Interchange.h"
#include "MessageBox.h"
#include "PhoneBookTransfer.h"
#include "Store.h"
#include "WholeFile.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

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

// A report of many contacts fits a message box when each of its parts lists a few lines.
constexpr qsizetype kReportLines = 8;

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
    for (const QString& category : report.newClasses)
        AddToCombo(category);
    QApplication::restoreOverrideCursor();
    MsgBox(report.Text(kReportLines));
}
