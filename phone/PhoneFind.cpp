// Finding and browsing: the list buttons, the letter strip, picking a line, re-indexing.
#include "phone/Phone.h"

#include "look/MessageBox.h"
#include "look/Twips.h"
#include "phone/PictureBox.h"
#include "phone/SaveOp.h"
#include "phone/SearchWindow.h"
#include "store/Cp1252.h"
#include "store/RecordManager.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ?";
constexpr int kLetters = 27;
constexpr int kStripWidth = 8760;              // twips
constexpr int kCellWidth = kStripWidth / kLetters;  // one cell of the strip, in twips

QString FirstUpperRestLower(const QString& caption)
{
    return caption.left(1) + caption.mid(1).toLower();
}

}  // namespace

void Phone::ConnectLists()
{
    for (int k = 0; k < 3; ++k) {
        QListView* list = Out1[size_t(k)];
        list->setModel(&Lists.Out[size_t(k)]);
        // An entry line dragged out goes as a vCard, to a mail program or the desktop.
        list->setDragEnabled(true);
        list->setDragDropMode(QAbstractItemView::DragOnly);
        Lists.Out[size_t(k)].MimeTypesOfLines = {QStringLiteral("text/vcard"), QStringLiteral("text/x-vcard"),
                                                 QStringLiteral("text/uri-list")};
        Lists.Out[size_t(k)].MimeOfLine = [this, k](int row) { return EntryAsVCard(k, row); };
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(b_OutType[size_t(k)], &QPushButton::clicked, this, [this, k] { b_OutType_Click(k); });
        // A pick is a change of the current line, by mouse, arrow keys or the letter strip,
        // or a click on the line that was current already.
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, k](const QModelIndex& now) {
            if (now.isValid() && !m_updatingLists)
                Out1_Click(k);
        });
        // A line taken out of a list is no longer picked: no other line becomes current instead.
        connect(&Lists.Out[size_t(k)], &QAbstractItemModel::rowsAboutToBeRemoved, list,
                [list](const QModelIndex&, int first, int last) {
                    const int current = list->currentIndex().row();
                    if (current >= first && current <= last)
                        list->selectionModel()->clear();
                });
        connect(list, &QListView::clicked, this, [this, k](const QModelIndex& item) {
            if (item.row() == m_currentBeforePress)
                Out1_Click(k);
        });
    }
    connect(Picture1, &PictureBox::mouseDown, this, &Phone::Picture1_MouseDown);
}

bool Phone::ListEvent(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (QListView* list : Out1) {
            if (watched == list->viewport())
                m_currentBeforePress = list->currentIndex().row();
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (int k = 0; k < 3; ++k) {
            if (watched == Out1[size_t(k)] && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                Out1_KeyPress(k, 13);
                return true;
            }
        }
    }
    return false;
}

void Phone::PlaceMarker(int c)
{
    Ptr->move(Px((c - 1) * kCellWidth), Ptr->y());
}

void Phone::b_OutType_Click(int Index)
{
    for (int k = 0; k < 3; ++k) {
        QPushButton* button = b_OutType[size_t(k)];
        if (k != Index) {
            Out1[size_t(k)]->hide();
            button->setText(FirstUpperRestLower(button->text()));
            continue;
        }
        QListView* list = Out1[size_t(k)];
        list->show();
        button->setText(button->text().toUpper());
        // The heading above the top line tells which letter the list stands at.
        int i = list->indexAt(QPoint(1, 1)).row();
        const NameListModel& lines = Lists.Out[size_t(k)];
        while (i >= 0 && ListRules::IsEntryLine(lines.Line(i)))
            --i;
        const QByteArray heading = lines.Line(i);
        const char* cell = heading.isEmpty() ? nullptr : std::strchr(kAlphabet, heading[0]);
        PlaceMarker(cell != nullptr && heading[0] != '\0' ? int(cell - kAlphabet) + 1 : 0);
    }
}

int Phone::ShownList() const
{
    int k = 0;
    while (k < 2 && Out1[size_t(k)]->isHidden())
        ++k;
    return k;
}

void Phone::Picture1_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(Y);
    const int c = X / kCellWidth + 1;
    const QByteArray letter = c >= 1 && c <= kLetters ? QByteArray(1, kAlphabet[c - 1]) : QByteArray();
    const int k = ShownList();
    const NameListModel& lines = Lists.Out[size_t(k)];
    const int count = lines.Count();
    int i = 0;
    while (lines.Line(i).left(1) != letter && i < count - 1)
        ++i;
    PlaceMarker(c);
    if (count == 0)
        return;
    QListView* list = Out1[size_t(k)];
    const QModelIndex item = lines.index(i);
    list->scrollTo(item, QAbstractItemView::PositionAtTop);
    list->setCurrentIndex(item);
}

void Phone::Out1_Click(int Index)
{
    const QModelIndex current = Out1[size_t(Index)]->currentIndex();
    const QByteArray t = Lists.Out[size_t(Index)].Line(current.isValid() ? current.row() : -1);
    const bool entry = ListRules::IsEntryLine(t);
    if (Index == kClassList && !entry)
        return;
    if (entry) {
        PickEntryLine(t, Index);
        return;
    }
    if (!Out1[kNamesList]->isHidden() && Index == kNamesList && t == "Reindex") {
        const ContactRecord shown = RecordBuffer;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const ListUpdate update(this);
        const NameLists::Rebuilt rebuilt = Lists.RebuildLists();
        RefindShownEntry(shown);
        MarkShownEntry();
        QApplication::restoreOverrideCursor();
        if (rebuilt.Complete())
            MsgBox(QStringLiteral("Reindexing completed."));
        else
            MsgBox(rebuilt.StoppedText());
    }
}

void Phone::PickEntryLine(const QByteArray& line, int Index)
{
    // A line that stands for no entry shows "Not found.".
    if (GetEntryOfLine(line, Index) == Btr::Success)
        ShowRecord();
    else
        ShowStatus();
}

void Phone::FindKey_Press()
{
    // A new category typed into the class box is asked about before the window takes the focus.
    if (Combo1->hasFocus() && CategoryNeedsAsking() && !Combo1_LostFocus())
        return;
    SearchWindow search(m_searchText, this);
    const bool picked = search.exec() == QDialog::Accepted;
    m_searchText = search.Text();
    // Without a window manager nothing gives the main window the keyboard back.
    activateWindow();
    if (!picked)
        return;
    PickEntryLine(search.Picked(), kNamesList);
    MarkShownEntry();
}

// The lists mark the entry on show, or nothing: a save, a delete or a re-index moves lines
// under the mark, and a line of another entry left marked would be opened by Enter instead.
void Phone::MarkShownEntry()
{
    const ListUpdate update(this);
    for (int k = 0; k < 3; ++k) {
        QListView* list = Out1[size_t(k)];
        const int row = SaveOp == Btr::Update ? Lists.OwnRow(k, RecordBuffer) : -1;
        if (row < 0)
            list->selectionModel()->clear();
        else
            list->setCurrentIndex(Lists.Out[size_t(k)].index(row));
    }
}

// The re-index read every record through the record buffer and left no record current. A save
// of the entry on show must still replace that entry and no other: the buffer gets the entry
// back and the record manager stands on it again, or, if it is gone, the boxes count as new.
void Phone::RefindShownEntry(const ContactRecord& shown)
{
    RecordBuffer = shown;
    if (SaveOp != Btr::Update)
        return;
    KeyBuffer = shown.Key();
    Status = CallDataFile(Btr::GetEqual);
    if (Status != Btr::Success) {
        RecordBuffer = shown;
        SaveOp = Btr::Insert;
    }
}

void Phone::Out1_KeyPress(int Index, int KeyAscii)
{
    if (KeyAscii == 13)
        Out1_Click(Index);
}
