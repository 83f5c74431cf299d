// The main window's life: loading, leaving, help and the F1 and Ctrl+P keys.
#include "phone/Phone.h"

#include "look/About.h"
#include "look/Help.h"
#include "look/MessageBox.h"
#include "store/ContactSearch.h"
#include "store/Cp1252.h"
#include "store/FreedMemory.h"
#include "store/RecordManager.h"
#include "calls/SerialLine.h"  // complete for MSComm, which the constructor must be able to destroy
#include "logview/ViewLog.h"
#include "look/Twips.h"
#include "store/Store.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <chrono>
#include <optional>

Phone::Phone(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Phone"));
    setWindowTitle(QStringLiteral("Kro Phone Book"));
    move(Px(270), Px(630));
    CreateControls();
    ConnectLists();
    setAcceptDrops(true);

    connect(b_Help, &QPushButton::clicked, this, &Phone::b_Help_Click);
    connect(b_Exit, &QPushButton::clicked, this, &Phone::b_Exit_Click);
    connect(b_Clear, &QPushButton::clicked, this, &Phone::b_Clear_Click);
    connect(b_Save, &QPushButton::clicked, this, &Phone::b_Save_Click);
    connect(b_Del, &QPushButton::clicked, this, &Phone::b_Del_Click);
    for (int i = 0; i < 2; ++i)
        connect(b_Dial[size_t(i)], &QPushButton::clicked, this, [this, i] { b_Dial_Click(i); });
    connect(b_Notes, &QPushButton::clicked, this, &Phone::b_Notes_Click);
    connect(b_ViewLog, &QPushButton::clicked, this, &Phone::b_ViewLog_Click);
    Combo1->installEventFilter(this);
    Picture2->installEventFilter(this);
    // Clicks and accelerators of every control pass here first (HoldForCategoryCheck).
    qApp->installEventFilter(this);

    // F1 anywhere in the window, whichever control has the focus.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &Phone::HelpKey_Press);
    // Ctrl+F: find an entry by any of its words.
    auto* ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(ctrlF, &QShortcut::activated, this, &Phone::FindKey_Press);
    // Alt+F4 closes the window even where no window manager offers it.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &QWidget::close);
    // Ctrl+P prints the list on show.
    auto* ctrlP = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(ctrlP, &QShortcut::activated, this, &Phone::PrintKey_Press);

    tLName->setFocus();
    Form_Load();
}

void Phone::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool read = Lists.LoadLists(&error);
    for (const QByteArray& category : Lists.ClassHeadings)
        AddToCombo(Cp1252::Decode(category));
    // Lists that missed the last run's changes get them at once, with a word on the status line.
    std::optional<NameLists::Rebuilt> rebuilt;
    if (Lists.BehindDataFile())
        rebuilt = Lists.RebuildLists(NameLists::NewClasses::Headed);
    if (rebuilt) {
        for (const QByteArray& category : rebuilt->addedHeadings)
            AddToCombo(Cp1252::Decode(category));
    }
    // A book written before the search index, or changed by another program, gets its
    // index brought into step here, under the same hourglass.
    const short indexed = ContactSearch::BuildIndexWhenBehind();
    QApplication::restoreOverrideCursor();
    if (indexed != Btr::Success)
        MsgBox(QStringLiteral("The search index could not be brought up to date; Find (Ctrl+F) may miss entries:\r")
               + StatusText(indexed));
    if (rebuilt && rebuilt->Complete())
        ShowStatusLine(QStringLiteral("The lists missed the last run's changes and were rebuilt."));
    else if (rebuilt)
        MsgBox(rebuilt->StoppedText());
    if (!read)
        MsgBox(QStringLiteral("A list file could not be read; its list is incomplete and will not be saved:\r")
               + error + QStringLiteral("\rClick \"Reindex\" in the NAMES list to rebuild the lists from the data file."));
}

void Phone::ShowStatusLine(const QString& text)
{
    // The help notice comes back once the user has had time to read the line.
    Label1[8]->setText(text);
    QTimer::singleShot(std::chrono::seconds(20), this, [this] { Label1[8]->setText(QString::fromLatin1(kHelpNotice)); });
}

void Phone::Form_Unload()
{
    if (std::exchange(m_unloaded, true))
        return;
    // The lists first: the data file records that they are written (SaveLists).
    QString error;
    const bool saved = Lists.SaveLists(&error);
    CloseDataFile();
    if (!saved)
        MsgBox(QStringLiteral("The lists could not be saved; their files keep the lists as they were:\r") + error);
}

void Phone::b_Exit_Click()
{
    if (MsgBox(QStringLiteral("Quit program?"), kYesNoQuestion) != kAnswerYes)
        return;
    About about(this);
    about.exec();
    close();
}

void Phone::b_ViewLog_Click()
{
    {
        ViewLog viewer(this);
        viewer.exec();
    }
    // The box of a big log leaves some hundred megabytes freed behind.
    GiveBackFreedMemory();
}

void Phone::b_Help_Click()
{
    if (!StartHelpViewer())
        MsgBox(HelpViewerMissingText());
}

void Phone::HelpKey_Press()
{
    int topic = 0;
    for (const QWidget* w = focusWidget(); w != nullptr && topic == 0; w = w->parentWidget()) {
        topic = w->property(kHelpTopic).toInt();
        if (w == this)
            break;
    }
    if (!StartHelpViewer(topic))
        MsgBox(HelpViewerMissingText());
}

bool Phone::eventFilter(QObject* watched, QEvent* event)
{
    if (HoldForCategoryCheck(watched, event) || ContactFilesDragged(watched, event))
        return true;
    // The panel's frames go on its surface first; its own paint event then adds the border.
    if (watched == Picture2 && event->type() == QEvent::Paint)
        PaintPanel();
    if (watched == Combo1 && event->type() == QEvent::FocusOut)
        return Combo1_FocusOut(static_cast<QFocusEvent*>(event));
    return ListEvent(watched, event) || QWidget::eventFilter(watched, event);
}

void Phone::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
    QCoreApplication::quit();
}
