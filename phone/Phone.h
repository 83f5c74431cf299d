// The main window: the phone book's only permanent window.
#pragma once

#include "calls/Dialer.h"
#include "store/Cards.h"
#include "store/ContactRecord.h"
#include "store/NameLists.h"

#include <QWidget>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

class LimitedTextBox;
class PictureBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QFocusEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class SerialLine;

// The dynamic property that carries a control's help topic number (0 or absent: none).
constexpr char kHelpTopic[] = "helpTopic";

class Phone : public QWidget {
    Q_OBJECT

public:
    /// Builds the window and loads it (Form_Load).
    explicit Phone(QWidget* parent = nullptr);
    ~Phone() override;

    void Form_Load();
    /// Closes the data file and writes back what changed; runs once, however the window closes.
    void Form_Unload();
    void b_Exit_Click();
    void b_Help_Click();
    /// F1: starts the help viewer at the topic of the control that has the focus, or of the
    /// nearest container that has one, else at its contents. Tells the user when the viewer
    /// cannot be started.
    void HelpKey_Press();

    /// Copies the record buffer into the entry boxes and sets SaveOp to Update.
    void ShowRecord();
    /// Copies the entry boxes into the ten fields of the record buffer.
    void PackRecord();
    /// Empties the entry boxes (not tLog), sets SaveOp to Insert and puts the focus in tLName.
    void b_Clear_Click();

    /// Shows list Index and hides the others, marks its button in capitals and puts the
    /// marker under the letter of the heading above the list's top line.
    void b_OutType_Click(int Index);
    /// A press on the letter strip at X twips: scrolls the visible list to the first line
    /// beginning with that letter and selects it.
    void Picture1_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    /// The selected line of list Index: an entry line reads its entry and shows it; the
    /// NAMES list's "Reindex" rebuilds the lists.
    void Out1_Click(int Index);
    /// Enter on a list reads its selected entry again.
    void Out1_KeyPress(int Index, int KeyAscii);
    /// Picks the entry an entry line of list Index stands for: reads it and shows it, or shows
    /// the status ("Not found.") and leaves the boxes and SaveOp as they were.
    void PickEntryLine(const QByteArray& line, int Index);
    /// Ctrl+F: the search window, with the last search typed; the entry picked there is shown
    /// as a pick in the NAMES list shows it, and its lines become the lists' current ones.
    void FindKey_Press();

    /// Adds a category to the class box's list, in its place without regard to case.
    void AddToCombo(const QString& category);
    /// The focus left the class box: a typed category that is not known yet is added, when
    /// the user agrees, to the box's list and as a heading to the Class list. Returns false
    /// when the user chose to enter the class again (after No to adding it, the box is
    /// emptied and has the focus back).
    bool Combo1_LostFocus();

    /// Writes the displayed entry to the data file: a new one inserted, a found one replaced,
    /// the lists and the call log kept in step.
    void b_Save_Click();
    /// Deletes the found entry from the data file and the lists; it stays on screen.
    void b_Del_Click();

    // -- Printing (PhonePrint.cpp) --
    /// Ctrl+P: prints the list on show (PhoneList), after the print dialog, on the printer
    /// chosen or into the PDF file chosen (replaced whole); the entry on show stays current.
    /// A damaged data file, a printer that fails and a file that cannot be written are told in
    /// a message box with the reason, and so are list lines that stand for no entry.
    void PrintKey_Press();

    // -- Painting (PhonePaint.cpp) --
    /// Draws the frames of the entry panel and the window: the name boxes always, the other
    /// entry boxes only while tNotes is hidden, and the row of buttons.
    void Form_Paint();

    /// Shows the whole call log in the log viewer; returns when the viewer has closed.
    void b_ViewLog_Click();

    // -- The contact's notes and calls (PhoneNotes.cpp) --
    /// Opens the notes and the contact's calls over the lower part of the entry panel, or
    /// closes them again.
    void b_Notes_Click();

    // -- The whole card (PhoneCard.cpp) --
    /// The Card button and F3: the card view of the entry on show, returning when it has
    /// closed. The card is the one the data file keeps for the found entry (for a new entry
    /// none, for one just deleted the card it had), with the boxes' values laid over it as a
    /// Save would lay them (CardRecord::Current), so that it shows what the boxes show. A card
    /// the data file cannot read is told with its status, and no view opens. Reads the data
    /// file; the record buffer and the current record stay as they were.
    void b_Card_Click();

    // -- Dialing (PhoneDial.cpp) --
    /// Dials the number of tPhone(Index), struck through until the call has ended, then
    /// repaints the window. While another dial runs it only says so.
    void b_Dial_Click(int Index);
    /// Dials a number of the card view as a dial button dials its box (dial: the number as the
    /// card writes it, or its tel: link, which is read as a link from the command line is,
    /// and refused with its message when it gives no number). No box is struck through.
    void DialFromCard(const QString& dial);
    /// Dials number through the modem on serial port 1, or 2 when 1 has no modem answering
    /// the probe (DialThroughModem): waits in the dialing window for the modem's "OK", asks
    /// the user to pick up, hangs the modem up, closes the port and shows the calling window,
    /// returning when the call has ended. A failure answer, the time-out, Cancel, the modem
    /// going away, no modem on either port, and a number holding control characters end it
    /// without the calling window, each but Cancel with a message; after "Modem not
    /// connected." DialElsewhere may still hand the call on. Touches the serial port.
    void DialNumber(const QString& number);

    /// After "Modem not connected.": offers to hand number to the other program of this
    /// desktop that takes tel: links (never this one), and on Yes starts it and shows the
    /// calling window, which times and logs the call as after a modem's dial. Nothing is
    /// offered when no other program is there or the number cannot go as a link.
    void DialElsewhere(const QString& number);

    // -- tel: links (PhoneTel.cpp) --
    /// Brings the window, and a message or window open over it, to the front.
    void RaiseWindow();
    /// A tel: link from the command line or a second start (empty: only come to the front).
    /// Shows the entry whose phone or fax holds the number (SameNumber), asking which when
    /// several do, or a new entry with the number in the first phone box, as a pick or Clear
    /// would (what the boxes held is replaced without asking), and dials the phone box that
    /// holds it as its dial button does. A fax is shown and not dialed. A malformed link, a
    /// dial running or a window open over the main one: a message, nothing changed or dialed.
    void OpenTelLink(const QString& link);

    /// The serial port the modem is on, opened only during a dial. The first dial puts in
    /// the machine's serial port when none is set; tests put in their own.
    std::unique_ptr<SerialLine> MSComm;
    /// How long a dial waits for the modem's answer (tests shorten it).
    std::chrono::milliseconds DialTimeout = kDialTimeout;
    /// How long a dial waits on each port for the modem's answer to the probe (tests shorten it).
    std::chrono::milliseconds ProbeTimeout = kProbeTimeout;

    /// The three name lists, shown by Out1.
    NameLists Lists;

    // The letter strip with its marker, and the three lists with their buttons.
    PictureBox* Picture1 = nullptr;
    QLabel* Ptr = nullptr;
    std::array<QListView*, 3> Out1{};
    std::array<QPushButton*, 3> b_OutType{};

    // The entry panel and its controls.
    QFrame* Picture2 = nullptr;
    std::array<QLabel*, 9> Label1{};
    QLineEdit* tLName = nullptr;
    QLineEdit* tFName = nullptr;
    QLineEdit* tCompany = nullptr;
    QComboBox* Combo1 = nullptr;
    LimitedTextBox* tBAddress = nullptr;
    std::array<QPushButton*, 2> b_Dial{};
    std::array<QLineEdit*, 2> tPhone{};
    QPushButton* b_Card = nullptr;
    QLineEdit* tFax = nullptr;
    LimitedTextBox* tHAddress = nullptr;
    QLineEdit* tEmail = nullptr;

    // The notes and log boxes, laid over the lower part of the entry panel when shown.
    LimitedTextBox* tNotes = nullptr;
    LimitedTextBox* tLog = nullptr;

    // The row of command buttons.
    QPushButton* b_Save = nullptr;
    QPushButton* b_Del = nullptr;
    QPushButton* b_Clear = nullptr;
    QPushButton* b_ViewLog = nullptr;
    QPushButton* b_Notes = nullptr;
    QPushButton* b_Help = nullptr;
    QPushButton* b_Exit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // vCard and CSV files dropped on the window are imported, after a question that says how
    // many entries they hold; the whole report follows in a report box (PhoneImport.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The frames of the row of buttons, drawn on the window (PhonePaint.cpp).
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Creates every control at its place, with its colours, fonts, limits and help topic
    // (PhoneLayout.cpp).
    void CreateControls();
    // Links the controls into the window's one tab order.
    void SetTabOrder();
    // Shows the lists' lines and binds their events (PhoneFind.cpp).
    void ConnectLists();
    // Enter on a list, and the mouse going down on one; true when the event is used up.
    bool ListEvent(QObject* watched, QEvent* event);
    // Notices the focus leaving the class box; the check itself runs right after.
    bool Combo1_FocusOut(QFocusEvent* event);
    // Whether the class box holds a category the check would ask about.
    bool CategoryNeedsAsking() const;
    // Holds a click or an accelerator elsewhere in the window until the class box's check
    // is answered; true when the event was taken.
    bool HoldForCategoryCheck(QObject* watched, QEvent* event);
    // A drag of contacts files over any control of the window is the window's: a text box
    // would take the files' names as text. True when the event was taken (PhoneImport.cpp).
    bool ContactFilesDragged(QObject* watched, QEvent* event);
    // The entry of line row of list k as a vCard, for a drag out of the list; null for a
    // heading or a line that stands for no entry (PhoneImport.cpp).
    QMimeData* EntryAsVCard(int list, int row);
    // The record the boxes hold, as PackRecord makes it; the record buffer is left alone.
    ContactRecord BoxesRecord() const;
    // Dials number, box struck through meanwhile when it came from one (else null).
    void Dial(const QString& number, QLineEdit* box);
    // The list on show: the one of Out1 that is not hidden (the Company list when both others are).
    int ShownList() const;
    // Puts the marker under cell c (1 to 27) of the letter strip; 0 puts it left of the strip.
    void PlaceMarker(int c);
    // Makes the record manager stand on the displayed entry again after a re-index.
    void RefindShownEntry(const ContactRecord& shown);
    // Makes the entry on show the current line of each list, or no line when it has none.
    void MarkShownEntry();
    // Shows text on the window's status line for a while, in place of the help notice.
    void ShowStatusLine(const QString& text);
    // The frames of the entry boxes, drawn on the panel from its paint event, before the
    // panel draws its own border (PhonePaint.cpp).
    void PaintPanel();

    bool m_unloaded = false;
    // What the search window's box held when it was last closed.
    QString m_searchText;
    // The status line's own text.
    static constexpr char kHelpNotice[] = "Press F1 for help on the box you are in.";
    // The current line of a list when the mouse went down on it: a click on that same line
    // picks it again, a click that made another line current was picked already.
    int m_currentBeforePress = -1;
    // The program itself is changing the lists: the current lines it moves are no picks.
    bool m_updatingLists = false;
    struct ListUpdate {
        explicit ListUpdate(Phone* phone) : flag(phone->m_updatingLists), was(std::exchange(flag, true)) {}
        ~ListUpdate() { flag = was; }
        bool& flag;
        bool was;
    };
    // A category check is running: its own message boxes take the focus from the class box.
    bool m_checkingCategory = false;
    // The focus has left the class box and its check has not run yet.
    bool m_categoryCheckDue = false;
    // A dial is running, from the marker going on to its going off.
    bool m_dialing = false;
    // The card of the entry just deleted, for as long as the entry stays on show: a Save that
    // puts the entry back (the help offers it) puts its card back with it.
    std::optional<StoredCard> m_deletedCard;
};
