// The search window: one box, the entries found below it, their count under them.
#include "phone/SearchWindow.h"

#include "look/Colours.h"
#include "look/EntryFilter.h"
#include "look/Fonts.h"
#include "look/Help.h"
#include "look/MessageBox.h"
#include "look/PanelDrawing.h"
#include "look/Twips.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QTreeWidget>

namespace {

constexpr int kHelpTopic = 125;

// count is the number of entries found, which can exceed the rows listed. Exactly kMaxShown still
// gets the plain wording, and one more names the limit.
QString CountText(qint64 count)
{
    if (count == 0)
        return QStringLiteral("No entry found.");
    if (count == 1)
        return QStringLiteral("1 entry found.");
    if (count <= ContactSearch::kMaxShown)
        return QStringLiteral("%1 entries found.").arg(count);
    return QStringLiteral("%1 entries found; the first %2 are shown.").arg(count).arg(ContactSearch::kMaxShown);
}

}  // namespace

SearchWindow::SearchWindow(const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Search"));
    setWindowTitle(QStringLiteral("Find"));
    // The children sit at fixed places, so the size must follow them: 180 + 5040 + 180 = 5400
    // wide, 4050 + 300 + 180 = 4530 high.
    setFixedSize(Px(5400), Px(4530));
    setAutoFillBackground(true);
    SetColor(this, QPalette::Window, kWindowGrey);
    setFont(SansSerifFont(8.25));

    tSearch = new QLineEdit(this);
    tSearch->setObjectName(QStringLiteral("tSearch"));
    tSearch->setGeometry(TwipsRect(180, 180, 5040, 315));
    // Any letters: an entry's card keeps its names in their own script, and the search finds
    // those as well as the record's letters.
    tSearch->installEventFilter(this);

    List1 = new QTreeWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(TwipsRect(180, 690, 5040, 3225));
    List1->setColumnCount(2);
    List1->setHeaderHidden(true);
    List1->setRootIsDecorated(false);
    List1->setUniformRowHeights(true);
    List1->setAllColumnsShowFocus(true);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setColumnWidth(0, Px(2700));
    // Tab passes the list by. The keys that move in it reach it from the box through eventFilter.
    List1->setFocusPolicy(Qt::ClickFocus);
    SetColor(List1, QPalette::Base, kWindowGrey);
    List1->installEventFilter(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(180, 4050, 5040, 300));

    connect(tSearch, &QLineEdit::textChanged, this, &SearchWindow::tSearch_Change);
    connect(List1, &QTreeWidget::itemClicked, this, &SearchWindow::List1_Click);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &SearchWindow::HelpKey_Press);

    // Over the main window, at the top of its lists.
    if (parent != nullptr)
        move(parent->mapToGlobal(QPoint(Px(120), Px(120))));
    tSearch->setText(text);
    tSearch->selectAll();
    // setText signals only a change of text, so an empty text starts no search of its own. This
    // call fills the window in either case.
    tSearch_Change();
    tSearch->setFocus();
}

QString SearchWindow::Text() const
{
    return tSearch->text();
}

void SearchWindow::tSearch_Change()
{
    // Rows and hits go together, before the search, so a failed one leaves no old result for
    // List1_Click to pick.
    List1->clear();
    m_hits.clear();
    const ContactSearch::Result found = ContactSearch::Find(tSearch->text());
    if (found.status != 0) {
        Label1->setText(StatusText(found.status));
        return;
    }
    // Row n of List1 stands for m_hits[n]. List1_Click relies on this, so the rows must stay
    // unsorted and in step with the hits.
    m_hits = found.hits;
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(m_hits.size()));
    for (const ContactSearch::Hit& hit : m_hits)
        items.append(new QTreeWidgetItem(QStringList{hit.name, hit.company}));
    List1->addTopLevelItems(items);
    // With a current row from the start, Enter in the box picks the first result without a move
    // into the list.
    if (!items.isEmpty())
        List1->setCurrentItem(items.first());
    Label1->setText(tSearch->text().trimmed().isEmpty() ? QString() : CountText(found.count));
}

// Goes by the current row, not by the item clicked, so that Enter can share it. Without a current
// row the index is -1 and the window stays open.
void SearchWindow::List1_Click()
{
    const int row = List1->currentIndex().row();
    if (row < 0 || size_t(row) >= m_hits.size())
        return;
    m_picked = m_hits[size_t(row)].namesLine;
    accept();
}

void SearchWindow::HelpKey_Press()
{
    if (!StartHelpViewer(kHelpTopic))
        MsgBox(HelpViewerMissingText());
}

void SearchWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SunkenFrame(painter, tSearch);
    SunkenFrame(painter, List1);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != tSearch && watched != List1))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter ends here even when there is nothing to pick, so QDialog's own handling of the key
        // never sees it.
        List1_Click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The key sent on to List1 passes through this filter again, now with List1 as watched.
        // This test lets it through to the list; without it the filter would send the key to
        // itself without end.
        if (watched == tSearch) {
            // Modifiers are dropped, so Shift+Down in the box moves one row as Down does.
            // sendEvent returns only after delivery, so the event can live on the stack.
            QKeyEvent moved(QEvent::KeyPress, key->key(), Qt::NoModifier);
            QCoreApplication::sendEvent(List1, &moved);
            return true;
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}
