// The main window's controls: place, look, tab order, input limits, the letter strip's mouse
// report and the F1 key.
#include "look/Fonts.h"
#include "look/MessageBox.h"
#include "phone/LimitedTextBox.h"
#include "phone/Phone.h"
#include "phone/PictureBox.h"
#include "tests/support/PhoneFixture.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRawFont>
#include <QtTest>

namespace {

const QString kNotice = QStringLiteral("Press F1 for help on the box you are in.");

// Searches the window's descendants by object name at any depth, so controls inside Picture2 are
// found like direct children. The result is null when no child has the name. The window itself is
// never found this way, which is why colours() and fonts() treat the name "Phone" apart.
QWidget* Control(Phone& phone, const QString& name)
{
    return phone.findChild<QWidget*>(name);
}

// Gives the text with its ampersand and blanks as set, so "N&AMES" and " Phone:" can be compared
// literally. Any widget that is neither a button nor a label gives an empty string, which equals
// the default caption of the rows in controls_data().
QString Caption(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    return {};
}

// The text of an entry box as the record would take it.
QString TextOf(QWidget* w)
{
    if (auto* t = qobject_cast<LimitedTextBox*>(w))
        return t->Text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    // The last case is not checked: w must be a LimitedTextBox, a QComboBox or a QLineEdit,
    // otherwise the cast is null and the call crashes.
    return qobject_cast<QLineEdit*>(w)->text();
}

// The widget that takes the keys and pastes of an entry box.
QWidget* Editor(QWidget* w)
{
    // An editable combo box does its editing in an inner QLineEdit. lineEdit() is null for one
    // that is not editable, so the helpers that go through here rely on Combo1 being editable,
    // which windowAtStart() checks.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    return w;
}

// Gives a box its starting text and leaves the cursor behind it, so that what Type() or Paste()
// adds next lands at the end.
void SetTextOf(QWidget* w, const QString& text)
{
    if (auto* t = qobject_cast<LimitedTextBox*>(w)) {
        t->SetText(text);
        // QLineEdit::setText() moves the cursor to the end by itself; for the text box it is done
        // here. The row "tLog typed" needs it, as its "a" must follow the 1599 letters already
        // there.
        t->moveCursor(QTextCursor::End);
    } else {
        qobject_cast<QLineEdit*>(Editor(w))->setText(text);
    }
}

// Selects the whole text, so that the next typed or pasted character replaces it. Call it after
// SetTextOf(), since setting the text or moving the cursor drops a selection.
void SelectAll(QWidget* w)
{
    if (auto* t = qobject_cast<LimitedTextBox*>(w))
        t->selectAll();
    else
        qobject_cast<QLineEdit*>(Editor(w))->selectAll();
}

// Types text key by key; "\n" is the Return key. Any character can be typed this way, also
// one that no keyboard layout of the test machine has.
void Type(QWidget* w, const QString& text)
{
    QWidget* target = Editor(w);
    // Goes by UTF-16 unit, so a character beyond U+FFFF would arrive as two key presses. The row
    // with such a character, U+1F600, is pasted instead.
    for (QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(target, Qt::Key_Return);
            continue;
        }
        // The edit widgets insert the text an event carries, not its key code, so an unknown key
        // with one character as its text types that character.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

// Goes through the real clipboard and the widget's own paste(), so the box's rules for incoming
// text apply. What the clipboard held before is lost.
void Paste(QWidget* w, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    if (auto* t = qobject_cast<LimitedTextBox*>(w))
        t->paste();
    else
        qobject_cast<QLineEdit*>(Editor(w))->paste();
}

QString Repeat(char c, int n)
{
    return QString(n, QChar::fromLatin1(c));
}

}  // namespace

// Checks the main window one property at a time, most tests being driven by a table whose row tag
// names the control. The record manager is started once; the fixture is opened and closed around
// every row, so no row sees what another did to the window. Tests get the window either from
// Build(), which is enough for properties that do not depend on being shown, or from Show(), which
// is needed for visibility, focus and mouse input. A test that must change controls before they
// appear calls Build(), changes them and then calls Show().
class TestPhoneLayout : public QObject {
    Q_OBJECT

    PhoneFixture m_fixture;

private Q_SLOTS:
    // QtTest runs no test at all when this fails, so a missing record manager shows up as one
    // failure.
    void initTestCase() { QVERIFY(StartRecordManager()); }
    // Runs before each data row, not just before each test function; when it fails, that row's
    // test is not run.
    void init() { QVERIFY(m_fixture.Open()); }
    void cleanup() { m_fixture.Close(); }

    // The row tag is the object name that controls() looks up, so a tag must match a control
    // exactly, index in brackets included.
    void controls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("helpTopic");
        QTest::addColumn<QString>("caption");

        // The values must be streamed in the order of the addColumn() calls above, since QtTest
        // checks their types against the columns at run time. Rows for controls without a caption
        // leave out the last argument.
        const auto row = [](const char* name, const char* kind, const char* container, QRect geometry, bool visible,
                            int helpTopic, const QString& caption = {}) {
            QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(container) << geometry << visible
                                << helpTopic << caption;
        };
        // Geometry in pixels; inside Picture2 measured from its outer corner, one pixel of
        // border before its inside.
        row("Picture1", "PictureBox", "Phone", QRect(-2, 2, 584, 33), true, 120);
        row("Ptr", "QLabel", "Phone", QRect(1, 24, 17, 10), true, 0);
        row("Out1(0)", "QListView", "Phone", QRect(-1, 30, 180, 197), true, 120);
        // The three lists share one place and only Out1(0) is visible at the start.
        row("Out1(1)", "QListView", "Phone", QRect(-1, 30, 180, 197), false, 120);
        row("Out1(2)", "QListView", "Phone", QRect(-1, 31, 181, 197), false, 120);
        // The three buttons stand side by side right below the lists: the lists of the first two
        // rows end at 30 + 197 = 227, and the buttons run from 0 to 58, 58 + 59 = 117 and 117 + 63
        // = 180.
        row("b_OutType(0)", "QPushButton", "Phone", QRect(0, 227, 58, 26), true, 120, "N&AMES");
        row("b_OutType(1)", "QPushButton", "Phone", QRect(58, 227, 59, 26), true, 120, "Class");
        row("b_OutType(2)", "QPushButton", "Phone", QRect(117, 227, 63, 26), true, 120, "C&o.Name");
        row("Picture2", "QFrame", "Phone", QRect(179, 30, 403, 223), true, 0);
        // Both boxes are children of the window but lie over Picture2, which covers x 179 to 582
        // and y 30 to 253. tNotes ends at 62 + 99 = 161, exactly where tLog begins, and both are
        // hidden at the start.
        row("tNotes", "LimitedTextBox", "Phone", QRect(188, 62, 385, 99), false, 0);
        row("tLog", "LimitedTextBox", "Phone", QRect(188, 161, 385, 85), false, 114);
        row("b_Save", "QPushButton", "Phone", QRect(27, 260, 50, 28), true, 115, "&Save");
        row("b_Del", "QPushButton", "Phone", QRect(107, 260, 49, 28), true, 119, "&Delete");
        row("b_Clear", "QPushButton", "Phone", QRect(187, 260, 47, 28), true, 111, "&Clear");
        row("b_ViewLog", "QPushButton", "Phone", QRect(267, 260, 47, 28), true, 140, "&Log");
        row("b_Notes", "QPushButton", "Phone", QRect(347, 260, 47, 28), true, 114, "&Notes");
        row("b_Help", "QPushButton", "Phone", QRect(427, 260, 47, 28), true, 0, "&Help");
        row("b_Exit", "QPushButton", "Phone", QRect(507, 260, 47, 28), true, 0, "E&xit");
        row("Label1(8)", "QLabel", "Phone", QRect(146, 293, 297, 15), true, 0, kNotice);
        row("Label1(0)", "QLabel", "Picture2", QRect(18, 4, 41, 25), true, 0, "Last Name");
        // A position in Picture2 becomes a window position by adding Picture2's own: 179 + 72 =
        // 251 and 30 + 9 = 39 for this box.
        row("tLName", "QLineEdit", "Picture2", QRect(72, 9, 123, 19), true, 111);
        row("Label1(4)", "QLabel", "Picture2", QRect(209, 4, 41, 24), true, 0, "First Name");
        row("tFName", "QLineEdit", "Picture2", QRect(254, 8, 140, 19), true, 111);
        row("Label1(1)", "QLabel", "Picture2", QRect(9, 38, 59, 15), true, 0, "Company");
        row("tCompany", "QLineEdit", "Picture2", QRect(73, 35, 121, 19), true, 111);
        row("Label1(5)", "QLabel", "Picture2", QRect(211, 38, 38, 15), true, 0, "Class");
        row("Combo1", "QComboBox", "Picture2", QRect(254, 34, 139, 20), true, 112);
        row("Label1(2)", "QLabel", "Picture2", QRect(11, 66, 56, 27), true, 0, "Business Address");
        row("tBAddress", "LimitedTextBox", "Picture2", QRect(73, 61, 320, 46), true, 111);
        row("b_Dial(0)", "QPushButton", "Picture2", QRect(9, 112, 54, 19), true, 130, " Phone:");
        row("tPhone(0)", "QLineEdit", "Picture2", QRect(72, 112, 121, 19), true, 113);
        row("b_Card", "QPushButton", "Picture2", QRect(196, 112, 30, 19), true, 150, "Card");
        row("Label1(6)", "QLabel", "Picture2", QRect(234, 115, 32, 15), true, 0, "FAX");
        row("tFax", "QLineEdit", "Picture2", QRect(272, 113, 121, 19), true, 111);
        row("Label1(3)", "QLabel", "Picture2", QRect(11, 148, 56, 31), true, 0, "Home Address");
        row("tHAddress", "LimitedTextBox", "Picture2", QRect(73, 143, 319, 46), true, 111);
        row("b_Dial(1)", "QPushButton", "Picture2", QRect(12, 194, 54, 19), true, 130, " Phone:");
        row("tPhone(1)", "QLineEdit", "Picture2", QRect(73, 195, 121, 19), true, 113);
        row("Label1(7)", "QLabel", "Picture2", QRect(227, 197, 40, 15), true, 0, "Email");
        row("tEmail", "QLineEdit", "Picture2", QRect(271, 194, 121, 19), true, 111);
    }

    void controls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, container);
        QFETCH(QRect, geometry);
        QFETCH(bool, visible);
        QFETCH(int, helpTopic);
        QFETCH(QString, caption);

        // isVisible() is true only when all parents are shown too, so the window has to be on
        // screen before the visible column can be compared.
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        const QWidget* w = Control(phone, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w);
        // className() names the object's actual class, so a control replaced by a subclass with
        // its own Q_OBJECT fails here even though a cast would still succeed.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
        QCOMPARE(w->parentWidget()->objectName(), container);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->isVisible(), visible);
        // A property that was never set reads as an invalid QVariant, whose toInt() is 0. A topic
        // of 0 in the table therefore covers both "set to 0" and "not set".
        QCOMPARE(w->property(kHelpTopic).toInt(), helpTopic);
        QCOMPARE(Caption(w), caption);
    }

    // The members are the controls the tests find by name.
    void membersAreTheNamedControls()
    {
        Phone& phone = m_fixture.Build();
        const QList<std::pair<QWidget*, const char*>> members = {
            {phone.Picture1, "Picture1"}, {phone.Ptr, "Ptr"}, {phone.Out1[0], "Out1(0)"}, {phone.Out1[2], "Out1(2)"},
            {phone.b_OutType[1], "b_OutType(1)"}, {phone.Picture2, "Picture2"}, {phone.Label1[8], "Label1(8)"},
            {phone.tLName, "tLName"}, {phone.tFName, "tFName"}, {phone.tCompany, "tCompany"}, {phone.Combo1, "Combo1"},
            {phone.tBAddress, "tBAddress"}, {phone.b_Dial[1], "b_Dial(1)"}, {phone.b_Card, "b_Card"},
            {phone.tPhone[0], "tPhone(0)"},
            {phone.tPhone[1], "tPhone(1)"}, {phone.tFax, "tFax"}, {phone.tHAddress, "tHAddress"},
            {phone.tEmail, "tEmail"}, {phone.tNotes, "tNotes"}, {phone.tLog, "tLog"}, {phone.b_Save, "b_Save"},
            {phone.b_Del, "b_Del"}, {phone.b_Clear, "b_Clear"}, {phone.b_ViewLog, "b_ViewLog"},
            {phone.b_Notes, "b_Notes"}, {phone.b_Help, "b_Help"}, {phone.b_Exit, "b_Exit"},
        };
        // Compares pointers, so a member that points to another control of the same kind fails,
        // and so does a name that findChild() resolves to a different widget.
        for (const auto& [member, name] : members)
            QCOMPARE(member, Control(phone, QString::fromLatin1(name)));
    }

    void windowAtStart()
    {
        // Waits for the active window, because QApplication::focusWidget() is null while no window
        // of the program has the focus.
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
        Phone& phone = *m_fixture.Window();
        QCOMPARE(QApplication::focusWidget(), phone.tLName);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(phone.minimumSize(), QSize(582, 309));
        QCOMPARE(phone.maximumSize(), QSize(582, 309));
        QVERIFY(!phone.windowIcon().isNull());

        // The lists: our own model comes later; one line at a time, in the order given.
        for (QListView* list : phone.Out1) {
            // With uniform sizes the view measures one line and takes the others to be as high, so
            // all lines of the model must have the same height.
            QVERIFY(list->uniformItemSizes());
            QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        }
        QVERIFY(phone.Combo1->isEditable());
        // NoInsert keeps a typed class from being added to the drop-down list when Return is
        // pressed.
        QCOMPARE(phone.Combo1->insertPolicy(), QComboBox::NoInsert);
        // The images sit inside the borders of their picture boxes.
        QCOMPARE(phone.Picture1->pixmap().size(), QSize(585, 33));
        // This one-pixel frame is the offset letterStripReportsMouseDownInTwips_data() counts on,
        // where a press at (1, 1) is reported as (0, 0).
        QCOMPARE(phone.Picture1->frameWidth(), 1);
        QCOMPARE(phone.Picture2->frameWidth(), 1);
    }

    void colours_data()
    {
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("colour");
        const QColor grey(192, 192, 192);
        QTest::newRow("Phone") << QPalette::Window << grey;
        QTest::newRow("Picture2") << QPalette::Window << grey;
        QTest::newRow("Ptr") << QPalette::Window << grey;
        // Lists and edit boxes paint their background with the Base role, windows and labels with
        // Window. Checking the wrong role would pass or fail without regard to what is seen.
        QTest::newRow("Out1(0)") << QPalette::Base << grey;
        QTest::newRow("Out1(1)") << QPalette::Base << grey;
        QTest::newRow("Out1(2)") << QPalette::Base << grey;
        QTest::newRow("Label1(0)") << QPalette::Window << grey;
        QTest::newRow("Label1(7)") << QPalette::Window << grey;
        QTest::newRow("Label1(8)") << QPalette::Window << grey;
        QTest::newRow("tLName") << QPalette::Base << QColor(255, 255, 255);
    }

    void colours()
    {
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, colour);
        Phone& phone = m_fixture.Build();
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QWidget* w = name == u"Phone" ? &phone : Control(phone, name);
        // palette() is the resolved palette, so a colour inherited from a parent counts as much as
        // one set on the control itself.
        QCOMPARE(w->palette().color(role), colour);
    }

    // Each face draws its own letters, at its size; with fonts-wine installed it is the
    // bitmap face itself.
    void fonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<bool>("fixedPitch");
        // The expected families depend on the machine: the Wine faces when this file exists, the
        // DejaVu faces otherwise. The expected sizes are the same in both cases.
        const bool wine = QFile::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
        const QString sans = wine ? QStringLiteral("MS Sans Serif") : QStringLiteral("DejaVu Sans");
        const QString fixed = wine ? QStringLiteral("Fixedsys") : QStringLiteral("DejaVu Sans Mono");
        // At 96 dots per inch 8.25 points are 8.25 * 96 / 72 = 11 whole pixels, and the 9 points
        // of the two fixed-pitch boxes are 12.
        QTest::newRow("Phone") << sans << 8.25 << false;
        QTest::newRow("tLName") << sans << 8.25 << false;
        QTest::newRow("b_Save") << sans << 8.25 << false;
        QTest::newRow("Label1(8)") << sans << 8.25 << false;
        QTest::newRow("tNotes") << fixed << 9.0 << true;
        QTest::newRow("tLog") << fixed << 9.0 << true;
    }

    void fonts()
    {
        QFETCH(QString, family);
        QFETCH(qreal, pointSize);
        QFETCH(bool, fixedPitch);
        Phone& phone = m_fixture.Build();
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QWidget* w = name == u"Phone" ? &phone : Control(phone, name);
        const QFont font = w->font();
        QCOMPARE(font.pointSizeF(), pointSize);
        // The QFont holds only what was asked for; QFontInfo tells which family the system matched
        // to it. A missing face would go unnoticed if only the QFont were compared.
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(QFontInfo(font).fixedPitch(), fixedPitch);
        // QRawFont is the loaded face itself, so its family name shows that no substitute stands
        // behind the match reported above.
        const QRawFont raw = QRawFont::fromFont(font);
        QCOMPARE(raw.familyName(), family);
        // Drawn by the face or, where it lacks one (Fixedsys has no "\u20ac"), by its fallback.
        for (QChar c : QStringLiteral("Az09\u00e4\u20ac"))
            QVERIFY2(QFontMetrics(font).inFontUcs4(c.unicode()), qPrintable(QString(c)));
    }

    void tabOrder_data()
    {
        QTest::addColumn<bool>("notesShown");
        QTest::addColumn<int>("visibleList");
        QTest::addColumn<QStringList>("order");

        // The order follows neither the layout nor the reading order: both dial buttons and b_Card
        // come after all entry boxes of the panel.
        const QStringList panel = {"tLName", "tFName", "tCompany", "Combo1", "tBAddress", "tPhone(0)", "tFax",
                                   "tHAddress", "tPhone(1)", "tEmail", "b_Dial(0)", "b_Dial(1)", "b_Card"};
        const QStringList buttons = {"Picture2", "b_Save", "b_Del", "b_Clear", "b_ViewLog", "b_Notes", "b_Help",
                                     "b_Exit", "b_OutType(0)", "b_OutType(1)", "b_OutType(2)"};
        // Out1(0) has its place between the panel and the buttons, while the other two lists come
        // at the very end, after the notes and the log. Switching lists therefore changes where
        // the list is reached, not just which one it is.
        QTest::newRow("at start") << false << 0 << panel + QStringList{"Out1(0)"} + buttons;
        QTest::newRow("notes and log shown, Class list")
            << true << 1 << panel + buttons + QStringList{"tNotes", "tLog", "Out1(1)"};
        QTest::newRow("Company list") << false << 2 << panel + buttons + QStringList{"Out1(2)"};
    }

    // Tab from tLName round the window and back; labels, hidden controls and the letter
    // strip with its marker are passed over.
    void tabOrder()
    {
        QFETCH(bool, notesShown);
        QFETCH(int, visibleList);
        QFETCH(QStringList, order);

        Phone& phone = m_fixture.Build();
        // Set before the window is shown: on children of a hidden window setVisible() just records
        // the state, and it takes effect with Show().
        for (int i = 0; i < 3; ++i)
            phone.Out1[i]->setVisible(i == visibleList);
        phone.tNotes->setVisible(notesShown);
        phone.tLog->setVisible(notesShown);
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
        // Fixes the starting point, since the loop ends when the focus comes back to tLName.
        phone.tLName->setFocus();

        QStringList seen;
        // The limit ends the test with a wrong order instead of a hang when the focus never
        // returns to tLName. The longest expected round has 13 + 11 + 3 = 27 stops, so 60 leaves
        // ample room.
        for (int i = 0; i < 60; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // The combo box's own edit line stands for the combo box.
            if (focus->parentWidget() == phone.Combo1)
                focus = phone.Combo1;
            // tLName counts as the first stop; only meeting it again, with something already in
            // seen, closes the round.
            if (!seen.isEmpty() && focus == phone.tLName)
                break;
            seen.append(focus->objectName());
            // Tab has to leave the text boxes too. If one took it as a character, its name would
            // be added again on each pass and the comparison below would fail.
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(seen, order);
    }

    void limits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");

        // The limit of tBAddress is 90, so these three texts leave room for two characters, for
        // one and for none.
        const QString x88 = Repeat('x', 88);
        const QString x89 = Repeat('x', 89);
        const QString x90 = Repeat('x', 90);
        const QString crlf = QStringLiteral("\r\n");
        // The action is "type", "paste" or "set"; limits() treats anything else as "set".
        const auto row = [](const char* tag, const char* box, const QString& before, bool selectAll, const char* action,
                            const QString& input, const QString& after) {
            QTest::newRow(tag) << QString::fromLatin1(box) << before << selectAll << QString::fromLatin1(action)
                               << input << after;
        };

        // Each box's own limit, typed and pasted.
        row("tLName typed", "tLName", "", false, "type", Repeat('a', 35), Repeat('a', 30));
        row("tFName pasted", "tFName", "", false, "paste", Repeat('b', 35), Repeat('b', 30));
        row("tCompany typed", "tCompany", "", false, "type", Repeat('c', 31), Repeat('c', 30));
        row("tPhone(0) typed", "tPhone(0)", "", false, "type", Repeat('1', 20), Repeat('1', 15));
        row("tPhone(1) pasted", "tPhone(1)", "", false, "paste", Repeat('2', 20), Repeat('2', 15));
        row("tFax typed", "tFax", "", false, "type", Repeat('3', 16), Repeat('3', 15));
        row("tEmail pasted", "tEmail", "", false, "paste", Repeat('e', 45), Repeat('e', 40));
        row("Combo1 has no limit", "Combo1", "", false, "type", Repeat('k', 20), Repeat('k', 20));
        row("tBAddress typed", "tBAddress", "", false, "type", Repeat('x', 95), x90);
        row("tHAddress pasted", "tHAddress", "", false, "paste", Repeat('h', 130), Repeat('h', 120));
        row("tNotes pasted", "tNotes", "", false, "paste", Repeat('n', 2000), Repeat('n', 1600));
        // Starts one short of the limit of 1600, so "a" still goes in and "b" is refused, without
        // typing 1600 keys.
        row("tLog typed", "tLog", Repeat('l', 1599), false, "type", "ab", Repeat('l', 1599) + u'a');

        // A line break takes two characters of the limit.
        row("Return fits in two", "tBAddress", x88, false, "type", "\n", x88 + crlf);
        // The break needs two characters and one is left, so it is refused whole; half a break
        // must never be stored.
        row("Return refused with one left", "tBAddress", x89, false, "type", "\n", x89);
        // 86 + 2 for the break = 88, which leaves room for two of the four y.
        row("paste counts CR LF as two", "tBAddress", "", false, "paste", Repeat('x', 86) + crlf + "yyyy",
            Repeat('x', 86) + crlf + "yy");
        // 89 + 2 would be 91, so the paste ends before the break. The first z would fit by itself,
        // but it must not move up onto the line before.
        row("paste cut before a break that does not fit", "tBAddress", "", false, "paste", x89 + crlf + "zz", x89);
        row("paste takes a lone CR or LF as a break", "tHAddress", "", false, "paste", "a\rb\nc", "a\r\nb\r\nc");
        // Through SetText() each form of break becomes CR LF, the one at the end included.
        row("set takes CR LF, CR and LF", "tHAddress", "", false, "set", "a\rb\nc\r\nd\r\n", "a\r\nb\r\nc\r\nd\r\n");

        // A selection is replaced, so its characters make room.
        row("typing over a full selection", "tBAddress", x90, true, "type", "y", "y");
        // The box is full at 1600, so the 9 characters of the new text fit only because the
        // selection is taken off the count first.
        row("pasting over a full selection", "tNotes", Repeat('n', 1600), true, "paste", "new\r\ntext", "new\r\ntext");

        // Only what Windows-1252 holds gets in.
        row("tLName keeps Windows-1252", "tLName", "", false, "type", QStringLiteral("Zo\u00eb \u20ac\u00a0\u0178"),
            QStringLiteral("Zo\u00eb \u20ac\u00a0\u0178"));
        // U+0141 and U+2603 have no place in Windows-1252; each is refused alone and typing goes
        // on with the next key.
        row("tLName refuses typed", "tLName", "", false, "type", QStringLiteral("A\u0141B\u2603"), "AB");
        // U+1F600 is two UTF-16 units, and both must go, or half a character would stay behind.
        row("tEmail drops pasted", "tEmail", "", false, "paste", QStringLiteral("a\u0141b\U0001F600c"), "abc");
        // A line of the lists and of the log stays one line.
        row("tLName takes a pasted break as a blank", "tLName", "", false, "paste", "Smith\r\nJones\nX", "Smith Jones X");
        row("Combo1 refuses typed", "Combo1", "", false, "type", QStringLiteral("A\u0141B"), "AB");
        row("Combo1 drops pasted", "Combo1", "", false, "paste", QStringLiteral("\u0141ondon"), "ondon");
        row("tNotes refuses typed", "tNotes", "", false, "type", QStringLiteral("a\u0141b\u20ac"), QStringLiteral("ab\u20ac"));
        // Only the foreign letters are dropped: U+00F3 is in Windows-1252 and stays, as does the
        // line break, while U+0141 and U+017A go.
        row("tBAddress drops pasted", "tBAddress", "", false, "paste", QStringLiteral("\u0141\u00f3d\u017a\r\n1"),
            QStringLiteral("\u00f3d\r\n1"));
    }

    void limits()
    {
        QFETCH(QString, box);
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, action);
        QFETCH(QString, input);
        QFETCH(QString, after);

        Phone& phone = m_fixture.Build();
        QWidget* w = Control(phone, box);
        QVERIFY(w);
        // tNotes and tLog start hidden; the call changes nothing for boxes that are already set to
        // show.
        w->setVisible(true);
        // SetTextOf() comes first and SelectAll() second, as new text would clear the selection.
        if (!before.isEmpty())
            SetTextOf(w, before);
        if (selectAll)
            SelectAll(w);
        // The "set" branch casts without a check, so rows with that action must name a
        // LimitedTextBox.
        if (action == u"type")
            Type(w, input);
        else if (action == u"paste")
            Paste(w, input);
        else
            qobject_cast<LimitedTextBox*>(w)->SetText(input);
        QCOMPARE(TextOf(w), after);
    }

    void letterStripReportsMouseDownInTwips_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Positions inside the one-pixel border, where the image begins.
        QTest::newRow("first cell") << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(1, 1) << 0 << 0;
        // A twip is 1/1440 inch, 15 to a pixel at 96 dots per inch. The strip is 584 wide with a
        // pixel of border on each side, so its last inner column is 582, reported as (582 - 1) *
        // 15 = 8715; the height gives (20 - 1) * 15 = 285.
        QTest::newRow("last cell, shift") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                          << QPoint(582, 20) << 581 * 15 << 19 * 15;
        QTest::newRow("right button") << Qt::RightButton << Qt::KeyboardModifiers() << QPoint(44, 5) << 43 * 15
                                      << 4 * 15;
    }

    void letterStripReportsMouseDownInTwips()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QPoint, at);
        QFETCH(int, x);
        QFETCH(int, y);
        QVERIFY(m_fixture.Show());
        Phone& phone = *m_fixture.Window();
        // The spy must be connected before the press, as it records only what is emitted
        // afterwards.
        QSignalSpy spy(phone.Picture1, &PictureBox::mouseDown);
        // A press without a release: the report has to come when the button goes down, not at a
        // completed click.
        QTest::mousePress(phone.Picture1, button, modifiers, at);
        QCOMPARE(spy.count(), 1);
        const QList<QVariant> args = spy.takeFirst();
        QCOMPARE(args.at(0).value<Qt::MouseButton>(), button);
        QCOMPARE(args.at(1).value<Qt::KeyboardModifiers>(), modifiers);
        QCOMPARE(args.at(2).toInt(), x);
        QCOMPARE(args.at(3).toInt(), y);
    }

    // The topics repeat the helpTopic column of controls_data(), but here they are checked by what
    // reaches the viewer. Change both tables together.
    void helpKey_data()
    {
        QTest::addColumn<int>("topic");
        QTest::newRow("tLName") << 111;
        QTest::newRow("tBAddress") << 111;
        QTest::newRow("Combo1") << 112;
        QTest::newRow("tPhone(1)") << 113;
        QTest::newRow("tLog") << 114;
        QTest::newRow("b_Notes") << 114;
        QTest::newRow("b_Save") << 115;
        QTest::newRow("b_Del") << 119;
        QTest::newRow("Out1(0)") << 120;
        QTest::newRow("b_OutType(2)") << 120;
        QTest::newRow("Picture1") << 120;
        QTest::newRow("b_Dial(0)") << 130;
        QTest::newRow("b_ViewLog") << 140;
        QTest::newRow("b_Card") << 150;
        QTest::newRow("Picture2") << 0;
        QTest::newRow("tNotes") << 0;
        QTest::newRow("b_Exit") << 0;
        // A control without a topic of its own takes that of its nearest container.
        QTest::newRow("tPhone(1)/inner") << 113;
    }

    // F1 starts the viewer at the topic of the focused control; with no topic, at the contents.
    void helpKey()
    {
        QFETCH(int, topic);
        // The fake viewer writes its arguments, one to a line, into the file "args" in the program
        // directory, which is read back below.
        QVERIFY(m_fixture.InstallFakeViewer());
        Phone& phone = m_fixture.Build();
        // A hidden control cannot take the focus, and these two are hidden at the start.
        phone.tNotes->show();
        phone.tLog->show();
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
        // A tag with a slash asks for a box inside the named control; all other tags give a single
        // part.
        const QStringList path = QString::fromLatin1(QTest::currentDataTag()).split(u'/');
        QWidget* focus = Control(phone, path.first());
        if (path.size() > 1) {
            // The new box has no topic property and belongs to the control, which deletes it. It
            // needs its own show() because its parent is already on screen.
            focus = new QLineEdit(focus);
            focus->show();
        }
        // setFocus() works for controls that Tab passes over as well, so the letter strip can be
        // tested here.
        focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);

        QFile args(m_fixture.File(QStringLiteral("args")));
        // The viewer is a process of its own and may finish after keyClick() returns, so the test
        // polls for its file.
        QTRY_VERIFY(args.exists());
        QVERIFY(args.open(QIODevice::ReadOnly));
        // For tLog the file must hold the path of the help file and then a line "114"; for tNotes
        // the path alone.
        QString expected = m_fixture.File(QStringLiteral("KRO_PHON.HLP")) + u'\n';
        if (topic != 0)
            expected += QString::number(topic) + u'\n';
        QCOMPARE(QString::fromUtf8(args.readAll()), expected);
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }

    void helpKeyWithoutViewer()
    {
        QVERIFY(m_fixture.Show(PhoneFixture::Until::Active));
        Phone& phone = *m_fixture.Window();
        // No viewer was installed for this row, so starting it fails and the user must get exactly
        // one message.
        QTest::keyClick(phone.tFax, Qt::Key_F1);
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"The help viewer WinHelp could not be started."});
    }
};

QTEST_MAIN(TestPhoneLayout)
#include "tst_phone_layout.moc"
