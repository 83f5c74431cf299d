// Where message boxes open: the placement over a window as a rule of rectangles, real boxes
// over the window in use (a modal window, the active window, else the main window); and
// Enter on a focused button of the main window.
#include "look/MessageBox.h"
#include "look/ReportBox.h"
#include "phone/Phone.h"
#include "tests/support/PhoneFixture.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

/// What a real box showed: the window it belongs to and its frame on the screen.
struct Shown {
    QWidget* parent = nullptr;
    QRect frame;
    bool seen = false;
};

/// Shows a real box of the given style and notes, from inside it, where it stands; then
/// presses its first button.
Shown ShowRealBox(const QString& text, int style)
{
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        shown = {box->parentWidget(), box->frameGeometry(), true};
        box->buttons().first()->click();
    });
    MsgBox(text, style);
    return shown;
}

}  // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Centred over the window, then moved into the screen; a box larger than the screen keeps
    // its top-left corner, with the title, in sight. The screen need not start at 0, 0.
    void placement_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("at");
        const QRect screen(0, 0, 1024, 768);
        const QSize box(200, 100);
        QTest::newRow("centred") << box << QRect(100, 50, 600, 400) << screen << QPoint(300, 200);
        QTest::newRow("odd sizes") << QSize(201, 101) << QRect(100, 50, 600, 400) << screen << QPoint(299, 199);
        QTest::newRow("over a window smaller than the box") << box << QRect(400, 300, 100, 50) << screen
                                                            << QPoint(350, 275);
        QTest::newRow("window past the right and bottom edges") << box << QRect(900, 700, 400, 300) << screen
                                                                 << QPoint(824, 668);
        QTest::newRow("window past the left and top edges") << box << QRect(-350, -280, 400, 300) << screen
                                                             << QPoint(0, 0);
        QTest::newRow("window off the screen") << box << QRect(3000, 2000, 400, 300) << screen << QPoint(824, 668);
        QTest::newRow("box larger than the screen") << QSize(1200, 900) << QRect(100, 50, 600, 400) << screen
                                                    << QPoint(0, 0);
        QTest::newRow("box taller than the screen") << QSize(200, 900) << QRect(100, 50, 600, 400) << screen
                                                    << QPoint(300, 0);
        const QRect second(1024, 100, 800, 600);
        QTest::newRow("second screen") << box << QRect(1100, 150, 600, 400) << second << QPoint(1300, 300);
        QTest::newRow("second screen, window across its left edge")
            << box << QRect(900, 150, 200, 400) << second << QPoint(1024, 300);
        QTest::newRow("second screen, window above it") << box << QRect(1100, 0, 600, 100) << second
                                                        << QPoint(1300, 100);
    }
    void placement()
    {
        QFETCH(QSize, box);
        QFETCH(QRect, window);
        QFETCH(QRect, screen);
        QFETCH(QPoint, at);
        QCOMPARE(MsgBoxPlace(box, window, screen), at);
    }

    // The box goes to the window in use: a modal window before the active window, the active
    // window before the main window; with no window active (as after the dial's waiting
    // window, or between two boxes), the main window. Centred over it and inside the screen.
    void overTheWindowInUse_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<int>("style");
        QTest::newRow("nothing active") << "none" << QPoint(300, 200) << kOkOnly;
        QTest::newRow("nothing active, question") << "none" << QPoint(60, 40) << kYesNoQuestion;
        QTest::newRow("the active window") << "active" << QPoint(300, 200) << kOkOnly;
        QTest::newRow("a modal window") << "modal" << QPoint(300, 200) << kYesNoQuestion;
        QTest::newRow("main window at the screen's bottom right") << "none" << QPoint(700, 550) << kOkOnly;
        QTest::newRow("main window above and left of the screen") << "none" << QPoint(-300, -250) << kOkOnly;
    }
    void overTheWindowInUse()
    {
        QFETCH(QString, state);
        QFETCH(QPoint, mainAt);
        QFETCH(int, style);
        QWidget main;
        main.setWindowTitle(QStringLiteral("main"));
        main.resize(400, 300);
        main.move(mainAt);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QWidget other;
        QDialog modal(&main);
        QWidget* inUse = &main;
        if (state == u"active") {
            other.setGeometry(20, 30, 200, 150);
            other.show();
            QApplication::setActiveWindow(&other);
            QVERIFY(QTest::qWaitForWindowActive(&other));
            inUse = &other;
        } else if (state == u"modal") {
            modal.setModal(true);
            modal.setGeometry(450, 320, 300, 200);
            modal.show();
            QVERIFY(QTest::qWaitForWindowExposed(&modal));
            QApplication::setActiveWindow(&main);
            inUse = &modal;
        } else {
            QApplication::setActiveWindow(nullptr);
            QVERIFY(QApplication::activeWindow() == nullptr);
        }

        const Shown shown = ShowRealBox(QStringLiteral("Saved"), style);
        QVERIFY(shown.seen);
        QCOMPARE(shown.parent, inUse);
        const QRect screen = main.screen()->availableGeometry();
        QVERIFY2(screen.contains(shown.frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.frame.x())
                                                     .arg(shown.frame.y()).arg(shown.frame.width()).arg(shown.frame.height())));
        const QPoint centre = inUse->frameGeometry().center();
        const QPoint boxCentre = shown.frame.center();
        if (screen.contains(inUse->frameGeometry())) {
            QVERIFY(qAbs(boxCentre.x() - centre.x()) <= 1);
            QVERIFY(qAbs(boxCentre.y() - centre.y()) <= 1);
        }
    }

    // The real choice box: titled with the program's name, the text above the items, the
    // first one chosen until the user picks another; OK gives the index, Esc -1.
    void choice_data()
    {
        QTest::addColumn<int>("row");         // picked in the box's list, -1: left as it opened
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("answer");
        QTest::newRow("the first as it opened") << -1 << true << 0;
        QTest::newRow("the second picked") << 1 << true << 1;
        QTest::newRow("Esc") << 1 << false << -1;
    }
    void choice()
    {
        QFETCH(int, row);
        QFETCH(bool, accept);
        QFETCH(int, answer);
        QString title;
        QString label;
        QStringList items;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            title = box->windowTitle();
            for (const QLabel* l : box->findChildren<QLabel*>())
                label += l->text();
            auto* list = box->findChild<QListView*>();
            for (int i = 0; list != nullptr && i < list->model()->rowCount(); ++i)
                items << list->model()->index(i, 0).data().toString();
            if (list != nullptr && row >= 0)
                list->setCurrentIndex(list->model()->index(row, 0));
            if (accept)
                box->accept();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(MsgChoice(QStringLiteral("Which one?\rThe number is in two."), {"Jones, Bob", "Smith, Anna"}), answer);
        QCOMPARE(title, QStringLiteral("KRO_PHON"));
        QCOMPARE(label, QStringLiteral("Which one?\nThe number is in two."));
        QCOMPARE(items, (QStringList{"Jones, Bob", "Smith, Anna"}));
    }

    // The real report box over the window in use: the summary on top, every line of the text
    // below it (more than the box shows: it scrolls), nothing in it to change; Copy takes the
    // whole, Enter on OK closes it.
    void report()
    {
        QWidget main;
        main.setGeometry(100, 80, 600, 400);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QStringList lines;
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("  Contact %1, Anna: Mobile: +1 905 555 %2").arg(i).arg(1000 + i);
        const QString text = QStringLiteral("Taken:\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        QString title;
        QString summary;
        QString shown;
        QString copied;
        int scrollRange = 0;
        bool readOnly = false;
        QWidget* parent = nullptr;
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<ReportBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            title = box->windowTitle();
            parent = box->parentWidget();
            summary = box->Summary->text();
            shown = box->Text->toPlainText();
            scrollRange = box->Text->verticalScrollBar()->maximum();
            readOnly = box->Text->isReadOnly();
            box->b_Copy->click();
            copied = QApplication::clipboard()->text();
            QTest::keyClick(box->b_OK, Qt::Key_Return);
            closed = !box->isVisible();
        });
        MsgBoxSeam::End();
        MsgReport(QStringLiteral("120 taken, 0 replaced, 0 skipped.\n"), text);
        QCOMPARE(title, QStringLiteral("KRO_PHON"));
        QCOMPARE(parent, &main);
        QCOMPARE(summary, QStringLiteral("120 taken, 0 replaced, 0 skipped."));
        QCOMPARE(shown, QStringLiteral("Taken:\n") + lines.join(u'\n') + u'\n');
        QVERIFY(scrollRange > 0);
        QVERIFY(readOnly);
        QCOMPARE(copied, summary + QStringLiteral("\n\n") + shown);
        QVERIFY(closed);
    }

    // Enter presses the main window's focused button; the lists keep their own Enter.
    void enterOnMainWindowButton()
    {
        QVERIFY(StartRecordManager());
        PhoneFixture fixture;
        QVERIFY(fixture.Open());
        {
            QVERIFY(fixture.Show(PhoneFixture::Until::Active));
            Phone& phone = *fixture.Window();
            QVERIFY(!phone.Out1[1]->isVisible());
            phone.b_OutType[1]->setFocus();
            QTest::keyClick(phone.b_OutType[1], Qt::Key_Return);
            QVERIFY(phone.Out1[1]->isVisible());
            QVERIFY(!phone.Out1[0]->isVisible());
            QCOMPARE(phone.b_OutType[1]->text(), QStringLiteral("CLASS"));
            QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        }
        fixture.Close();
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
