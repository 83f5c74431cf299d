// The About box and the information dialog: where they open, their controls, their focus
// and keys, and the clicks that close them.
#include "look/About.h"
#include "look/Fonts.h"
#include "look/KroCd.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Serves two checks in controls(): the expected text colour of most labels and the pixel a
// bordered label must show at its edge.
const QColor kBlack(0, 0, 0);

// A stand-in for the main window: shown, then moved away from where it was shown.
class MainWindow : public QWidget {
public:
    // The window is shown at one place and then moved, so a dialog that lines up with it must have
    // used its current position rather than the one it was first given.
    MainWindow()
    {
        setGeometry(40, 50, 582, 309);
        show();
        // For a top-level widget move() places the frame, while setGeometry() places the area
        // inside it. After this call frameGeometry() starts at kFrameCorner and geometry() starts
        // further in by the width of the decorations.
        move(kFrameCorner);
    }
    static constexpr QPoint kFrameCorner{123, 87};
};

// Looks through all descendants of window by objectName and gives null when none matches. The same
// name can occur in both dialogs, as "Label1(1)" does, so the window passed in decides which
// control is meant.
QWidget* Control(QWidget* window, const QString& name)
{
    return window->findChild<QWidget*>(name);
}

// Whether image has colour at point or at one of the pixels next to it.
bool ColourNear(const QImage& image, QPoint point, const QColor& colour)
{
    // Tries the 3 by 3 block around point and compares colours exactly. For (300, 184) that is x
    // 299 to 301 and y 183 to 185, so a painted line may lie one pixel off but not two.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(point + QPoint(dx, dy)) == colour)
                return true;
        }
    }
    return false;
}

// Runs act on the modal window that opens next, once the caller's handler has opened it.
// Nothing runs if guard is gone first.
void OnNextModal(QObject* guard, std::function<void(QWidget*)> act)
{
    // A zero timer fires on the next pass of an event loop. When the caller then opens a modal
    // dialog, that pass belongs to the dialog's own loop, so act runs while the caller's call is
    // still blocked. With no modal window open act gets null and has to cope with it.
    QTimer::singleShot(0, guard, [act] { act(QApplication::activeModalWidget()); });
}

// Closes the information dialog w with a left click on target at point (the label's middle
// when point is null), or by closing its window when the click does not. Returns whether
// the click closed it.
bool ClickClose(QWidget* w, QWidget* target, QPoint point = {})
{
    // point is in target's coordinates. Since QPoint(0, 0) counts as null, the exact top left
    // corner cannot be asked for and gives the middle instead.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point.isNull() ? target->rect().center() : point);
    // Read before the fallback below, which would hide the window as well. w must still exist
    // after the click for this to work.
    const bool closed = !w->isVisible();
    // Without this fallback a click that fails to close the dialog would leave its modal loop
    // running, and the test would hang instead of failing.
    if (!closed)
        w->close();
    return closed;
}

}  // namespace

// Each test builds its own main window and dialogs, so no state passes from one row to the next.
// The main window is declared first and the dialogs after it, so they are destroyed before it, as
// Qt needs for stack objects that may have it as parent.
class TestAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<bool>("info");
        QTest::newRow("About") << false;
        QTest::newRow("KRO_CD") << true;
    }

    // Opens one of the two dialogs over a main window that has been moved and compares the corners
    // of both the inside and the frame.
    void placement()
    {
        QFETCH(bool, info);
        MainWindow main;
        // Checks the starting point first: if the window system had not honoured the move, the
        // comparisons below would say nothing about the dialogs.
        QCOMPARE(main.frameGeometry().topLeft(), MainWindow::kFrameCorner);
        std::unique_ptr<QDialog> dialog;
        if (info)
            dialog = std::make_unique<KRO_CD>(&main);
        else
            dialog = std::make_unique<About>(&main);
        // show() returns at once, unlike exec(), so the test can wait here. The frame's
        // measurements can be relied on only once the window system has put the window on screen.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The insides line up; with the same title bars, so do the frames.
        QCOMPARE(dialog->geometry().topLeft(), main.geometry().topLeft());
        QCOMPARE(dialog->frameGeometry().topLeft(), MainWindow::kFrameCorner);
    }

    // The row names do more than label the output: windows() picks the dialog by them and expects
    // them as object names, so renaming a row changes the test.
    void windows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("caption");
        QTest::newRow("About") << QSize(584, 291) << QColor(0, 255, 255) << "Kro Phone Book";
        QTest::newRow("KRO_CD") << QSize(582, 291) << QColor(128, 255, 128) << "Kro Address CD Information";
    }

    // Neither dialog is shown here, so the values must already be in place once the constructors
    // have run.
    void windows()
    {
        QFETCH(QSize, size);
        QFETCH(QColor, background);
        QFETCH(QString, caption);
        MainWindow main;
        About about(&main);
        KRO_CD info(&main, &about);
        // The cast gives both branches of the conditional a common type, since About and KRO_CD
        // are separate classes.
        QDialog* w = QTest::currentDataTag() == QByteArray("About") ? static_cast<QDialog*>(&about) : &info;
        QCOMPARE(w->objectName(), QString::fromLatin1(QTest::currentDataTag()));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(w->minimumSize(), size);
        QCOMPARE(w->maximumSize(), size);
        QCOMPARE(w->palette().color(QPalette::Window), background);
        QCOMPARE(w->windowTitle(), caption);
    }

    // One row for each control, with its window and object name to find it by. Positions are
    // relative to the control's parent.
    void controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("bordered");

        // Builds the row's name from window and control, for example "About Label3", which keeps
        // rows apart when both windows use a name. The alignment is stored as an int because its
        // column is declared as int.
        const auto row = [](const char* window, const char* name, const char* kind, QRect geometry,
                            QColor background, QColor text, QFont font, Qt::Alignment alignment, bool bordered) {
            QTest::addRow("%s %s", window, name) << QString::fromLatin1(window) << QString::fromLatin1(name)
                                                 << QString::fromLatin1(kind) << geometry << background << text
                                                 << font << int(alignment) << bordered;
        };
        // An invalid colour for the button rows. controls() returns before it compares colours,
        // alignment or border of anything but a label, so those entries are mere fillers there.
        const QColor none;
        const QColor cyan(0, 255, 255);
        const QColor green(0, 255, 0);
        const QFont normal = SansSerifFont(8.25);
        const QFont bold = SansSerifFont(9.75, true);
        const Qt::Alignment left = Qt::AlignLeft;
        const Qt::Alignment centre = Qt::AlignHCenter;
        row("About", "b_Ok", "QPushButton", QRect(516, 87, 47, 21), none, none, normal, {}, false);
        row("About", "Label3", "QLabel", QRect(90, 116, 405, 25), cyan, kBlack, normal, centre, false);
        row("About", "Label1(1)", "QLabel", QRect(20, 152, 544, 31), QColor(192, 255, 255), kBlack,
            SansSerifFont(18, true), centre, true);
        // This label covers y 190 to 255 and Command1 below starts at y 232 within its width, so
        // the two overlap on purpose; textsFit() allows for that.
        row("About", "Label2(1)", "QLabel", QRect(16, 190, 554, 66), cyan, kBlack, SansSerifFont(12), left, false);
        row("About", "Command1", "QPushButton", QRect(368, 232, 197, 20), none, none, normal, {}, false);
        row("About", "Label4", "QLabel", QRect(163, 271, 330, 15), cyan, kBlack, normal, left, false);
        row("KRO_CD", "Label1(0)", "QLabel", QRect(11, 10, 559, 67), green, kBlack, bold, left, true);
        row("KRO_CD", "Label1(1)", "QLabel", QRect(11, 89, 559, 56), green, kBlack, bold, left, true);
        row("KRO_CD", "Label1(2)", "QLabel", QRect(11, 159, 560, 67), green, kBlack, bold, left, true);
        row("KRO_CD", "Label2", "QLabel", QRect(43, 241, 484, 37), QColor(192, 0, 0), QColor(255, 255, 255), bold,
            centre, true);
    }

    void controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(QFont, font);
        QFETCH(int, alignment);
        QFETCH(bool, bordered);

        MainWindow main;
        About about(&main);
        KRO_CD info(&main, &about);
        QWidget* w = Control(window == "About" ? static_cast<QWidget*>(&about) : &info, name);
        QVERIFY(w);
        // Compares the exact class name from the meta object, so a subclass with its own Q_OBJECT
        // would fail here even though qobject_cast below would accept it.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->font().family(), font.family());
        QCOMPARE(w->font().pointSizeF(), font.pointSizeF());
        QCOMPARE(w->font().bold(), font.bold());

        // Buttons are done at this point; the checks below need a QLabel.
        auto* label = qobject_cast<QLabel*>(w);
        if (label == nullptr)
            return;
        // The palette's Window colour is painted behind a child label only when this flag is set,
        // so the colour check alone would not prove that the ground is visible.
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::Window), background);
        QCOMPARE(label->palette().color(label->foregroundRole()), text);
        // The mask drops the vertical bits, so only left or centre is compared and a label may sit
        // at the top or the middle.
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QVERIFY(label->wordWrap());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QCOMPARE(label->frameWidth(), bordered ? 1 : 0);
        // A border is a black line, also round white text.
        const QImage image = label->grab().toImage();
        // The bottom left pixel belongs to the border if there is one and to the ground if not,
        // and text is unlikely to reach it. For Label3, 25 pixels high, it is (0, 24) at a device
        // pixel ratio of 1.
        const QPoint edge(0, image.height() - 1);
        QCOMPARE(image.pixelColor(edge), bordered ? kBlack : background);
    }

    // Ties the public members to the object names, so that tests using either reach the same
    // widget. The About box's Label1 and Label2 go by "Label1(1)" and "Label2(1)".
    void membersAreTheNamedControls()
    {
        MainWindow main;
        About about(&main);
        KRO_CD info(&main, &about);
        const QList<std::pair<QWidget*, QWidget*>> members = {
            {about.b_Ok, Control(&about, "b_Ok")},
            {about.Label3, Control(&about, "Label3")},
            {about.Label1, Control(&about, "Label1(1)")},
            {about.Label2, Control(&about, "Label2(1)")},
            {about.Command1, Control(&about, "Command1")},
            {about.Label4, Control(&about, "Label4")},
            {info.Label1[0], Control(&info, "Label1(0)")},
            {info.Label1[1], Control(&info, "Label1(1)")},
            {info.Label1[2], Control(&info, "Label1(2)")},
            {info.Label2, Control(&info, "Label2")},
        };
        for (const auto& [member, named] : members) {
            // Checked first because two null pointers would compare equal and let a missing
            // control pass.
            QVERIFY(named);
            QCOMPARE(member, named);
        }
    }

    // Each text fits its label at its font; the paragraph of the About box ends above
    // Command1, which lies over its lower right.
    void textsFit()
    {
        MainWindow main;
        About about(&main);
        KRO_CD info(&main, &about);
        const QList<QLabel*> labels = {about.Label3, about.Label1, about.Label2, about.Label4,
                                       info.Label1[0], info.Label1[1], info.Label1[2], info.Label2};
        for (const QLabel* label : labels) {
            // Names the failing label, as in "About Label3". It is kept in a variable because
            // constData() points into it.
            const QByteArray what = label->window()->objectName().toLatin1() + ' ' + label->objectName().toLatin1();
            QVERIFY2(!label->text().isEmpty(), what.constData());
            // Label2 of the About box may use only the part above the button: 232 - 190 = 42
            // pixels instead of its full 66. Other labels may use their whole height.
            const int room = label == about.Label2 ? about.Command1->y() - label->y() : label->height();
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width, so a longer text or a larger font shows up as more lines.
            QVERIFY2(label->heightForWidth(label->width()) <= room, what.constData());
        }
        // The ampersand marks the shortcut letter and is not drawn as such, so it must go before
        // the text is measured and compared with the dialog's caption.
        const QString button = about.Command1->text().remove(u'&');
        // Keeps 8 of the button's 197 pixels free, so the text may be at most 189 wide.
        QVERIFY(about.Command1->fontMetrics().horizontalAdvance(button) <= about.Command1->width() - 8);
        QCOMPARE(about.Label1->text(), QString::fromLatin1(kProductName));
        QCOMPARE(button, info.windowTitle());
    }

    // The points lie two pixels outside a label, so the block that ColourNear() searches never
    // touches the label itself. The About title covers y 152 to 182, and the point at y 184
    // searches 183 to 185.
    void paint_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("colour");
        const QColor shadow(0, 64, 0);
        const QColor dark(128, 128, 128);
        const QColor light(224, 224, 224);
        QTest::newRow("About: shadow below the title") << "About" << QPoint(300, 184) << shadow;
        QTest::newRow("About: shadow right of the title") << "About" << QPoint(565, 170) << shadow;
        QTest::newRow("KRO_CD: frame above Label1(0)") << "KRO_CD" << QPoint(300, 8) << dark;
        QTest::newRow("KRO_CD: frame above Label1(1)") << "KRO_CD" << QPoint(300, 87) << dark;
        QTest::newRow("KRO_CD: frame above Label1(2)") << "KRO_CD" << QPoint(300, 157) << dark;
        QTest::newRow("KRO_CD: frame below Label1(2)") << "KRO_CD" << QPoint(300, 227) << light;
        QTest::newRow("KRO_CD: shadow below Label2") << "KRO_CD" << QPoint(300, 279) << shadow;
        QTest::newRow("KRO_CD: shadow right of Label2") << "KRO_CD" << QPoint(528, 260) << shadow;
    }

    void paint()
    {
        QFETCH(QString, window);
        QFETCH(QPoint, point);
        QFETCH(QColor, colour);
        MainWindow main;
        About about(&main);
        KRO_CD info(&main, &about);
        // grab() renders the widget and its children into a pixmap without the window being shown.
        const QImage image = (window == "About" ? static_cast<QWidget*>(&about) : &info)->grab().toImage();
        QVERIFY(ColourNear(image, point, colour));
    }

    // Covers which button has the focus at first and the order of the tab stops in both
    // directions.
    void focusAndTab()
    {
        MainWindow main;
        About about(&main);
        about.show();
        // Waiting for exposure would not be enough: QApplication::focusWidget() reports a widget
        // only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QCOMPARE(QApplication::focusWidget(), about.b_Ok);
        // With neither flag set, no button is picked out by the dialog for Return, so the key's
        // effect depends on which one has the focus. aboutKeys() tests that effect.
        for (const QPushButton* b : {about.b_Ok, about.Command1}) {
            QVERIFY(!b->isDefault());
            QVERIFY(!b->autoDefault());
        }
        QTest::keyClick(about.b_Ok, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), about.Command1);
        QTest::keyClick(about.Command1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), about.b_Ok);
        // With two stops, going backwards from the first wraps round to the last.
        QTest::keyClick(about.b_Ok, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), about.Command1);

        KRO_CD info(&main, &about);
        for (const QWidget* w : info.findChildren<QWidget*>())
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }

    // An empty target means the dialog's own surface, and a null point means the middle of the
    // target.
    void infoClosesOnClick_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("Label1(0)") << "Label1(0)" << QPoint();
        QTest::newRow("Label1(1)") << "Label1(1)" << QPoint();
        QTest::newRow("Label1(2)") << "Label1(2)" << QPoint();
        QTest::newRow("Label2") << "Label2" << QPoint();
        // Inside the 582 by 291 window but clear of the labels: Label2 starts at x 43 and ends at
        // y 277.
        QTest::newRow("corner of the surface") << QString() << QPoint(4, 286);
        // Label1(0) ends at y 76 and Label1(1) starts at y 89, so the click falls on the bare
        // surface between them.
        QTest::newRow("between two paragraphs") << QString() << QPoint(300, 83);
    }

    void infoClosesOnClick()
    {
        QFETCH(QString, target);
        QFETCH(QPoint, point);
        MainWindow main;
        About about(&main);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        QString opened;
        QPointer<QWidget> info;
        bool rightClickIgnored = false;
        bool closed = false;
        // The lambda may capture the locals by reference because it runs inside Command1_Click()
        // below, while they are still alive. It records results instead of checking them, so that
        // the dialog is closed whatever happens.
        OnNextModal(&about, [&](QWidget* w) {
            if (w == nullptr)
                return;
            opened = w->objectName();
            info = w;
            QWidget* at = target.isEmpty() ? w : Control(w, target);
            // Closing the dialog lets Command1_Click() return when the label is not found; closed
            // stays false and the test fails.
            if (at == nullptr)
                return void(w->close());
            // The right click comes first, while the dialog is still open. If it closed the
            // dialog, rightClickIgnored would be false.
            QTest::mouseClick(at, Qt::RightButton, Qt::NoModifier, point.isNull() ? at->rect().center() : point);
            rightClickIgnored = w->isVisible();
            closed = ClickClose(w, at, point);
        });
        // Blocks until the dialog is closed, so the handler has to be set up before it.
        about.Command1_Click();
        QCOMPARE(opened, QStringLiteral("KRO_CD"));
        QVERIFY(rightClickIgnored);
        QVERIFY(closed);
        // Unloaded: gone once closed, and the About box is still there.
        QVERIFY(info.isNull());
        QVERIFY(about.isVisible());
    }

    void infoIgnoresKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }

    // Sends the key to the dialog itself and notes whether it is still open before closing it with
    // a click on the bare surface.
    void infoIgnoresKeys()
    {
        QFETCH(int, key);
        MainWindow main;
        About about(&main);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        QString opened;
        bool openAfterKey = false;
        OnNextModal(&about, [&](QWidget* w) {
            if (w == nullptr)
                return;
            opened = w->objectName();
            QTest::keyClick(w, Qt::Key(key));
            openAfterKey = w->isVisible();
            ClickClose(w, w, QPoint(4, 286));
        });
        about.Command1_Click();
        QCOMPARE(opened, QStringLiteral("KRO_CD"));
        QVERIFY(openAfterKey);
    }

    // The whole visit: the About box opens, the information dialog opens over it at the main
    // window's corner (even with the box moved) and closes by a click, the box stays open until
    // OK.
    void aboutStaysOpenUntilOk()
    {
        MainWindow main;
        About about(&main);
        QString first;
        QString second;
        QPoint infoCorner;
        bool aboutOpenAfterInfo = false;
        // Two handlers are nested here as the dialogs are: the outer one runs inside about.exec(),
        // the inner one inside the click on Command1. Each is set up before the call that blocks.
        OnNextModal(&about, [&](QWidget* w) {
            first = w != nullptr ? w->objectName() : QString();
            // Moves the box away from the main window's corner, so that an information dialog
            // placed by the box instead would end up elsewhere.
            about.move(about.pos() + QPoint(40, 30));
            OnNextModal(&about, [&](QWidget* info) {
                if (info == nullptr)
                    return;
                second = info->objectName();
                infoCorner = info->geometry().topLeft();
                ClickClose(info, info, QPoint(4, 286));
            });
            QTest::mouseClick(about.Command1, Qt::LeftButton);
            // Reached once the information dialog has closed and the click has returned. The box
            // must be both visible and the active modal window again.
            aboutOpenAfterInfo = about.isVisible() && QApplication::activeModalWidget() == &about;
            QTest::mouseClick(about.b_Ok, Qt::LeftButton);
            // Ends exec() if OK did not. The result -1 differs from Accepted, so the comparison
            // below fails instead of the test hanging.
            if (about.isVisible())
                about.done(-1);
        });
        QCOMPARE(about.exec(), int(QDialog::Accepted));
        QCOMPARE(first, QStringLiteral("About"));
        QCOMPARE(second, QStringLiteral("KRO_CD"));
        QCOMPARE(infoCorner, main.geometry().topLeft());
        QVERIFY(aboutOpenAfterInfo);
        QVERIFY(!about.isVisible());
    }

    // closes and opensInfo are the two effects a key can have; where both are false, the key must
    // leave the box open and open nothing. Enter carries KeypadModifier because Qt reports the
    // keypad's key that way.
    void aboutKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("opensInfo");
        QTest::newRow("Return on b_Ok") << "b_Ok" << int(Qt::Key_Return) << 0 << true << false;
        QTest::newRow("Enter on b_Ok") << "b_Ok" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << false;
        QTest::newRow("Return on Command1") << "Command1" << int(Qt::Key_Return) << 0 << false << true;
        QTest::newRow("Enter on Command1") << "Command1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false
                                           << true;
        // There is no cancel button.
        QTest::newRow("Esc on b_Ok") << "b_Ok" << int(Qt::Key_Escape) << 0 << false << false;
        QTest::newRow("Esc on Command1") << "Command1" << int(Qt::Key_Escape) << 0 << false << false;
    }

    void aboutKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        QFETCH(bool, opensInfo);
        MainWindow main;
        About about(&main);
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QWidget* button = Control(&about, focus);
        // Sets the focus explicitly so that a row does not depend on the button that has it at
        // first.
        button->setFocus();
        QCOMPARE(QApplication::focusWidget(), button);

        QString opened;
        OnNextModal(&about, [&](QWidget* w) {
            // The box itself may be the active modal window when nothing opened over it, and
            // closing it here would spoil the visibility check.
            if (w != nullptr && w != &about) {
                opened = w->objectName();
                w->close();
            }
        });
        // If the key opens the information dialog, this call returns only after the handler above
        // has closed it, so opened is already set for the checks.
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(opened, opensInfo ? QStringLiteral("KRO_CD") : QString());
        QCOMPARE(about.isVisible(), !closes);
        // The result code tells OK from another way of closing and means something only when the
        // box has closed.
        if (closes)
            QCOMPARE(about.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
