// The log viewer through its window: loading, the search, Enter on a button, what the box
// lets in and how it draws what its face lacks, closing with and without changes, the line
// without partner, how a write-back ends, a 20 MB log, a 1 MB line, where it opens,
// help, and failed file access; the log compared byte for byte.
#include "calls/CallLog.h"
#include "logview/LogText.h"
#include "logview/ViewLog.h"
#include "look/Fonts.h"
#include "look/MessageBox.h"
#include "look/Twips.h"
#include "store/Cp1252.h"
#include "store/ProgramDir.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGlyphRun>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kHeader = "   DATE       TIME    MM:SS     PHONE        NAME";
const QByteArray kCall1 = "12-01-2026  10:00:00  01:00  555-1  Smith, Jo";
const QByteArray kNotes1 = "Asked for SMITH's number";
const QByteArray kCall2 = "12-02-2026  11:00:00  02:00  555-2  Goldsmith, Ann";
const QByteArray kLone = "12-03-2026  12:00:00  03:00  555-3  Lone, Line";
const QString kNewCall = QStringLiteral("12-04-2026  13:00:00  04:00  555-4  New, Call");
const QString kNewNotes = QStringLiteral("called back");

/// The lines, each ended by CR LF.
QByteArray Crlf(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

const QByteArray kLog = Crlf({kHeader, kCall1, kNotes1, kCall2, ""});

/// Characters a text box might change: a non-breaking space, a tab, an unassigned byte, a
/// "ß" and a NUL.
const QByteArray kOddNotes = QByteArray("nbsp\xA0tab\tx\x81y Stra\xDF" "e ") + QByteArray(1, '\0') + "end";
const QByteArray kOddLog = Crlf({kHeader, kCall1, kOddNotes});

/// size characters without a blank, as a pasted blob brings them.
QByteArray Unbroken(qsizetype size)
{
    QByteArray run(size, 'x');
    for (qsizetype i = 0; i < size; i += 7)
        run[i] = char('a' + i % 26);
    return run;
}

/// The header, then each entry as "call line | notes line", as the log's reader pairs them.
QStringList Paired()
{
    const LogContents contents = ReadLogEntries();
    QStringList lines{contents.header};
    for (const LogEntry& entry : contents.entries)
        lines << entry.callLine + " | " + entry.notesLine;
    return lines;
}

const QDateTime kLongAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

enum class Way { Exit, Escape, TitleBar };
enum class Edit { None, Type, TypeAndDelete, TypeAndUndo, CutLastBreak };

}  // namespace

class TestViewLog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The main window the viewer opens over.
    std::unique_ptr<QWidget> m_main;

    QString LogFile() const { return m_dir->filePath(QStringLiteral("Kro_Phon.log")); }

    static QDateTime Modified(const QString& path) { return QFileInfo(path).fileTime(QFileDevice::FileModificationTime); }

    /// The position of column col (in characters) of line (0 is the header) in Text1.
    static long Pos(const ViewLog& view, int line, int col) { return view.Text1->positionFromLineIndex(line, col); }

    static long Send(const ViewLog& view, unsigned int message, unsigned long w = 0, long l = 0)
    {
        return view.Text1->SendScintilla(message, w, l);
    }
    static long SelectionStart(const ViewLog& view) { return Send(view, LogBox::SCI_GETSELECTIONSTART); }

    static void Select(ViewLog& view, int line, int col, int length)
    {
        Send(view, LogBox::SCI_SETSEL, Pos(view, line, col), Pos(view, line, col + length));
    }

    /// The text Text1 shows.
    static QString Shown(const ViewLog& view) { return QString::fromUtf8(view.Text1->Utf8Text()); }

    /// The user's edit: "Z" typed at the start of the text, typed and deleted again, typed
    /// and undone, or the text's last line break deleted.
    static void Change(ViewLog& view, Edit edit)
    {
        switch (edit) {
        case Edit::None:
            break;
        case Edit::Type:
            QTest::keyClicks(view.Text1, QStringLiteral("Z"));
            break;
        case Edit::TypeAndDelete:
            QTest::keyClicks(view.Text1, QStringLiteral("Z"));
            QTest::keyClick(view.Text1, Qt::Key_Backspace);
            break;
        case Edit::TypeAndUndo:
            QTest::keyClicks(view.Text1, QStringLiteral("Z"));
            QTest::keyClick(view.Text1, Qt::Key_Z, Qt::ControlModifier);
            break;
        case Edit::CutLastBreak:
            Send(view, LogBox::SCI_DOCUMENTEND);
            QTest::keyClick(view.Text1, Qt::Key_Backspace);
            break;
        }
    }

    static void CloseBy(ViewLog& view, Way way)
    {
        switch (way) {
        case Way::Exit:
            view.b_Exit->click();
            break;
        case Way::Escape:
            QTest::keyClick(view.Text1, Qt::Key_Escape);
            break;
        case Way::TitleBar: {
            QCloseEvent close;
            QCoreApplication::sendEvent(view.windowHandle(), &close);
            break;
        }
        }
    }

    std::unique_ptr<ViewLog> Open()
    {
        auto view = std::make_unique<ViewLog>(m_main.get());
        view->show();
        return view;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SetProgramDir(m_dir->path());
        m_main = std::make_unique<QWidget>();
        MsgBoxSeam::Begin();
    }
    void cleanup()
    {
        MsgBoxSeam::End();
        m_main.reset();
        SetProgramDir({});
        m_dir.reset();
    }

    void layout_data()
    {
        QTest::addColumn<QRect>("twips");
        QTest::newRow("Text1") << QRect(150, 195, 8340, 3480);
        QTest::newRow("b_Search") << QRect(165, 3825, 1215, 390);
        QTest::newRow("Text2") << QRect(1530, 3855, 2430, 315);
        QTest::newRow("b_Exit") << QRect(7500, 3825, 975, 390);
    }
    void layout()
    {
        QFETCH(QRect, twips);
        QVERIFY(Write(LogFile(), kLog));
        ViewLog view(m_main.get());
        QCOMPARE(view.objectName(), QStringLiteral("ViewLog"));
        QCOMPARE(view.windowTitle(), QStringLiteral("Phone Log"));
        QCOMPARE(view.size(), QSize(Px(8700), Px(4320)));
        QCOMPARE(view.palette().color(QPalette::Window), QColor(192, 192, 192));
        auto* control = view.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
        QCOMPARE(control->font(), control == view.Text1 ? FixedsysFont(9) : SansSerifFont(8.25));
    }

    // Captions and the kind of box each one is; Tab runs through the four controls in their
    // order; Enter in the search box presses no button.
    void controls()
    {
        QVERIFY(Write(LogFile(), kLog));
        auto view = Open();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QCOMPARE(view->b_Search->text(), QStringLiteral("&Search"));
        QCOMPARE(view->b_Exit->text(), QStringLiteral("E&xit Log"));
        QCOMPARE(view->Text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!view->Text1->isReadOnly());
        QVERIFY(view->Text2->text().isEmpty());

        QCOMPARE(QApplication::focusWidget(), view->Text1);
        const QList<QWidget*> order = {view->b_Search, view->Text2, view->b_Exit, view->Text1};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QCOMPARE(Shown(*view), QString::fromLatin1(QByteArray(kLog).replace("\r\n", "\n")));

        view->Text2->setFocus();
        QTest::keyClick(view->Text2, Qt::Key_Return);
        QVERIFY(view->isVisible());
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());

    }

    // Enter presses the button that has the focus, from the main keys or the keypad.
    void enterOnButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("open");
        QTest::newRow("b_Search") << "b_Search" << int(Qt::Key_Return) << QStringList{"Nothing in the search box."}
                                  << true;
        QTest::newRow("b_Exit") << "b_Exit" << int(Qt::Key_Return) << QStringList() << false;
        QTest::newRow("b_Exit, keypad") << "b_Exit" << int(Qt::Key_Enter) << QStringList() << false;
    }
    void enterOnButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QStringList, shown);
        QFETCH(bool, open);
        QVERIFY(Write(LogFile(), kLog));
        auto view = Open();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        auto* b = view->findChild<QPushButton*>(button);
        QVERIFY(b != nullptr);
        b->setFocus();
        QTest::keyClick(b, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(view->isVisible(), open);
        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
    }

    // The box takes only what the log's Windows-1252 can hold, typed or pasted, so that
    // nothing turns into "?" on the write-back; line breaks and the rest are kept.
    void entryFilter_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const QString lodz = QStringLiteral("\u0141\u00f3d\u017a");
        QTest::newRow("pasted") << false << lodz << QStringLiteral("\u00f3d");
        QTest::newRow("typed") << true << lodz << QStringLiteral("\u00f3d");
        QTest::newRow("pasted, a character outside the BMP") << false << QStringLiteral("a\U0001F600b") << "ab";
        const QString cp1252 = QStringLiteral("\u20ac5 \u0178\nStra\u00dfe ");
        QTest::newRow("pasted, Windows-1252 and a line break") << false << cp1252 << cp1252;
    }
    void entryFilter()
    {
        QFETCH(bool, typed);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QVERIFY(Write(LogFile(), kLog));
        auto view = Open();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        if (typed) {
            for (QChar c : text)
                QTest::sendKeyEvent(QTest::Click, view->Text1, Qt::Key_unknown, QString(c), Qt::NoModifier);
        } else {
            QGuiApplication::clipboard()->setText(text);
            view->Text1->paste();
        }
        QCOMPARE(Shown(*view), kept + QString::fromLatin1(QByteArray(kLog).replace("\r\n", "\n")));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        view->b_Exit->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Save changes?"});
        QCOMPARE(ReadAll(LogFile()), Cp1252::Encode(QString(kept).replace(u'\n', QStringLiteral("\r\n"))) + kLog);
    }

    // A character the fixed-pitch face lacks comes from the fallback face, not as the face's
    // box (the bitmap faces draw a solid box for it, the one they give the control character
    // U+007F); the characters the face has stay in it.
    void lackingGlyphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inFace");
        QTest::newRow("euro") << QStringLiteral("\u20ac") << false;
        QTest::newRow("low quote") << QStringLiteral("\u201a") << false;
        QTest::newRow("double quotes") << QStringLiteral("\u201c\u201d") << false;
        QTest::newRow("trade mark") << QStringLiteral("\u2122") << false;
        QTest::newRow("letter") << QStringLiteral("A") << true;
        QTest::newRow("sharp s") << QStringLiteral("\u00df") << true;
        QTest::newRow("florin, which the face has") << QStringLiteral("\u0192") << true;
    }
    void lackingGlyphs()
    {
        QFETCH(QString, text);
        QFETCH(bool, inFace);
        ViewLog view(m_main.get());
        const QFont font = view.Text1->font();
        const QRawFont face(QStringLiteral("/usr/share/wine/fonts/fixedsys.ttf"), 15);
        if (!face.isValid() || font.family() != face.familyName())
            QSKIP("fonts-wine's Fixedsys is not installed; DejaVu Sans Mono draws no such box");
        auto image = [](const QRawFont& raw, quint32 glyph) {
            return raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing).convertToFormat(QImage::Format_ARGB32);
        };
        const QImage box = image(face, face.glyphIndexesForString(QStringLiteral("\u007f")).value(0));
        QVERIFY(!box.isNull());

        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            QCOMPARE(run.rawFont().familyName() == face.familyName(), inFace);
            for (quint32 glyph : run.glyphIndexes()) {
                QVERIFY(image(run.rawFont(), glyph) != box);
                ++glyphs;
            }
        }
        QCOMPARE(glyphs, text.size());
    }

    // Each step is one click on b_Search: "line:column" where the selected hit begins, "-"
    // for "Not found." and "!" for "Nothing in the search box.", the selection kept.
    void search_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("case ignored, hit after hit, no wrap")
            << "smith" << QStringList{"1:36", "2:10", "3:40", "4:9", "-", "-"};
        QTest::newRow("spaces around the text") << "  GOLDsmith " << QStringList{"3:36", "-"};
        QTest::newRow("next search from the hit's second letter") << "aa" << QStringList{"4:15", "4:16", "-"};
        QTest::newRow("sharp s is one letter") << QString::fromUtf8("straße") << QStringList{"4:0", "-"};
        QTest::newRow("sharp s is no SS") << "strasse" << QStringList{"-"};
        QTest::newRow("empty box") << "   " << QStringList{"!", "!"};
    }
    void search()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, steps);
        const QString last = QString::fromUtf8("Straße 5 smIth aaa");
        QVERIFY(Write(LogFile(), Crlf({kHeader, kCall1, kNotes1, kCall2, Cp1252::Encode(last)})));
        auto view = Open();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        view->Text2->setText(box);

        for (const QString& step : steps) {
            const long anchor = Send(*view, LogBox::SCI_GETANCHOR);
            const long position = Send(*view, LogBox::SCI_GETCURRENTPOS);
            view->Text2->setFocus();
            view->b_Search->click();
            QCOMPARE(QApplication::focusWidget(), view->Text1);
            if (step == u"-" || step == u"!") {
                QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{step == u"-" ? "Not found." : "Nothing in the search box."});
                QCOMPARE(Send(*view, LogBox::SCI_GETANCHOR), anchor);
                QCOMPARE(Send(*view, LogBox::SCI_GETCURRENTPOS), position);
                continue;
            }
            QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
            const QStringList at = step.split(u':');
            QCOMPARE(SelectionStart(*view), Pos(*view, at[0].toInt(), at[1].toInt()));
            QCOMPARE(view->Text1->selectedText().toUpper(), box.trimmed().toUpper());
        }
    }

    // A selection of other text starts the search over; the user's own selection of an
    // occurrence counts as a hit, and the search goes on after it.
    void changedSelection()
    {
        QVERIFY(Write(LogFile(), Crlf({kHeader, kCall1, kNotes1, kCall2, "more smith"})));
        auto view = Open();
        view->Text2->setText(QStringLiteral("Smith"));
        view->b_Search->click();
        view->b_Search->click();
        QCOMPARE(SelectionStart(*view), Pos(*view, 2, 10));

        Select(*view, 0, 3, 4);
        view->b_Search->click();
        QCOMPARE(SelectionStart(*view), Pos(*view, 1, 36));

        Select(*view, 3, 40, 5);
        view->b_Search->click();
        QCOMPARE(SelectionStart(*view), Pos(*view, 4, 5));
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }

    void closing_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<Way>("way");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QByteArray>("after");
        const QStringList asked{"Save changes?"};
        QTest::newRow("no edit") << kLog << Way::Exit << Edit::None << 0 << QStringList() << kLog;
        QTest::newRow("no edit, trailing blank line")
            << kLog + "\r\n" << Way::Escape << Edit::None << 0 << QStringList() << kLog + "\r\n";
        QTest::newRow("no edit, odd characters") << kOddLog << Way::TitleBar << Edit::None << 0 << QStringList() << kOddLog;
        QTest::newRow("edit taken back") << kLog << Way::Exit << Edit::TypeAndDelete << 0 << QStringList() << kLog;
        QTest::newRow("edit undone") << kOddLog << Way::Escape << Edit::TypeAndUndo << 0 << QStringList() << kOddLog;
        QTest::newRow("edit, No") << kLog << Way::Escape << Edit::Type << kAnswerNo << asked << kLog;
        // kLog's last notes line is blank: the blank line every write-back leaves takes its place.
        QTest::newRow("edit, Yes, b_Exit") << kLog << Way::Exit << Edit::Type << kAnswerYes << asked << "Z" + kLog;
        QTest::newRow("edit, Yes, title bar") << kLog << Way::TitleBar << Edit::Type << kAnswerYes << asked
                                              << "Z" + kLog;
        QTest::newRow("edit, Yes, Esc, odd characters kept") << kOddLog << Way::Escape << Edit::Type << kAnswerYes << asked
                                                             << "Z" + kOddLog + "\r\n";
        QByteArray everyByte;
        for (int b = 0; b < 256; ++b) {
            if (b != '\r' && b != '\n')
                everyByte += char(b);
        }
        const QByteArray everyByteLog = Crlf({kHeader, kCall1, everyByte});
        QTest::newRow("edit, Yes, every byte kept") << everyByteLog << Way::Exit << Edit::Type << kAnswerYes << asked
                                                    << "Z" + everyByteLog + "\r\n";
        QTest::newRow("last line end cut, Yes") << kLog << Way::Exit << Edit::CutLastBreak << kAnswerYes << asked
                                                << kLog;
    }
    // However the window closes, Form_Unload runs once; it writes only a changed text, and
    // only on Yes.
    void closing()
    {
        QFETCH(QByteArray, log);
        QFETCH(Way, way);
        QFETCH(Edit, edit);
        QFETCH(int, answer);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, after);
        QVERIFY(Write(LogFile(), log));
        {
            QFile file(LogFile());
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
        }
        auto view = Open();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        Change(*view, edit);
        if (answer != 0)
            MsgBoxSeam::QueueAnswer(answer);
        CloseBy(*view, way);
        QVERIFY(!view->isVisible());
        QCOMPARE(MsgBoxSeam::TakeShown(), shown);
        QCOMPARE(ReadAll(LogFile()), after);
        if (answer != kAnswerYes)
            QCOMPARE(Modified(LogFile()), kLongAgo);

        view->close();
        view->Form_Unload();
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }

    void missingLogIsCreated()
    {
        auto view = Open();
        QCOMPARE(ReadAll(LogFile()), kHeader + "\r\n");
        QCOMPARE(Shown(*view), QString::fromLatin1(kHeader + "\n"));
        view->b_Exit->click();
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        QCOMPARE(ReadAll(LogFile()), kHeader + "\r\n");
    }

    // A copy of an earlier log left beside the log is merged into it when the viewer opens, and
    // the user is told once; the viewer shows every call of both.
    void scratchFileMergedAndTold()
    {
        const QByteArray header = kHeader + "\r\n";
        const QByteArray older = "12-01-2026  09:00:00  01:00  555-9  Older, Call\r\nfrom the copy\r\n";
        QVERIFY(Write(m_dir->filePath(QStringLiteral("Kro_Phon.$$$")), header + older));
        QVERIFY(Write(LogFile(), header + "12-02-2026  10:00:00  02:00  555-1  Smith, Jo\r\nnew\r\n"));
        auto view = Open();
        const QStringList shown = MsgBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("The call log ")), qPrintable(shown[0]));
        QVERIFY(Shown(*view).contains(QStringLiteral("Older, Call")));
        QVERIFY(Shown(*view).contains(QStringLiteral("Smith, Jo")));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Kro_Phon.$$$"))));
        view->b_Exit->click();
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }

    // A last line without partner is not shown, and a write-back keeps it: after the text,
    // on a line of its own, then the blank line every write-back leaves. A blank last line
    // is that blank line, and is not carried.
    void lineWithoutPartner_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("carried");
        const QByteArray paired = Crlf({kHeader, kCall1, kNotes1});
        const QByteArray kept = Crlf({kHeader, kCall1, kNotes1, kLone});
        QTest::newRow("odd line") << kept << Edit::Type << "Z" + kept + "\r\n" << true;
        QTest::newRow("odd line without line end") << paired + kLone << Edit::Type << "Z" + kept + "\r\n" << true;
        QTest::newRow("after a blank line") << Crlf({kHeader, kCall1, kNotes1, "", kLone}) << Edit::Type
                                            << "Z" + kept + "\r\n" << true;
        QTest::newRow("CR line ends") << kHeader + "\r" + kCall1 + "\r" + kNotes1 + "\r" + kLone + "\r" << Edit::Type
                                      << "Z" + kept + "\r\n" << true;
        QTest::newRow("text's last line end cut") << kept << Edit::CutLastBreak << kept + "\r\n" << true;
        QTest::newRow("blank last line") << paired + "\r\n" << Edit::Type << "Z" + paired + "\r\n" << false;
        QTest::newRow("spaces-only last line") << paired + "   \r\n" << Edit::Type << "Z" + paired + "\r\n" << false;
    }
    void lineWithoutPartner()
    {
        QFETCH(QByteArray, log);
        QFETCH(Edit, edit);
        QFETCH(QByteArray, after);
        QFETCH(bool, carried);
        QVERIFY(Write(LogFile(), log));
        auto view = Open();
        QCOMPARE(Shown(*view), QString::fromLatin1(kHeader + "\n" + kCall1 + "\n" + kNotes1 + "\n"));
        Change(*view, edit);
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        view->b_Exit->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Save changes?"});
        QCOMPARE(ReadAll(LogFile()), after);
        // From now on the line is paired with the blank line, and shown.
        const LogContents contents = ReadLogEntries();
        QCOMPARE(contents.entries.size(), carried ? 2 : 1);
        QCOMPARE(contents.entries.last().callLine, QString::fromLatin1(carried ? kLone : kCall1));
    }

    // However the edited text ends (Enter pressed at the end, lines of blanks left over),
    // the log ends as after any write-back: its last line that is not blank, then one blank
    // line. A call appended afterwards pairs with its own notes line. A blank line before the
    // line without partner stays (it may be the last call's notes line), one only.
    void writeBackEnd_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("paired");
        const QByteArray log = Crlf({kHeader, kCall1, kNotes1});
        const QByteArray lone = Crlf({kHeader, kCall1, kNotes1, kLone});
        const QString h = QString::fromLatin1(kHeader);
        const QString e1 = QString::fromLatin1(kCall1 + " | " + kNotes1);
        const QString eLone = QString::fromLatin1(kLone + " | ");
        const QString eNew = kNewCall + " | " + kNewNotes;
        const QByteArray ended = Crlf({kHeader, kCall1, kNotes1, ""});
        QTest::newRow("Enter at the end") << log << "\n" << false << ended << QStringList{h, e1, eNew};
        QTest::newRow("Enter three times") << log << "\n\n\n" << false << ended << QStringList{h, e1, eNew};
        QTest::newRow("lines of spaces, the last without line end")
            << log << "   \n  " << false << ended << QStringList{h, e1, eNew};
        QTest::newRow("Shift+Enter at the end") << log << QString(QChar::LineSeparator) << false << ended
                                                << QStringList{h, e1, eNew};
        QTest::newRow("last call's notes line blank") << kLog << "\n" << false << kLog
                                                      << QStringList{h, e1, QString::fromLatin1(kCall2 + " | "), eNew};
        QTest::newRow("line without partner, Enter twice")
            << lone << "\n\n" << false << Crlf({kHeader, kCall1, kNotes1, "", kLone, ""})
            << QStringList{h, e1, eLone, eNew};
        QTest::newRow("line without partner after a blank notes line")
            << Crlf({kHeader, kCall1, "   ", kLone}) << "\n" << false << Crlf({kHeader, kCall1, "   ", kLone, ""})
            << QStringList{h, QString::fromLatin1(kCall1 + " |    "), eLone, eNew};
        // The header goes with the rest, as the user chose; the log keeps one blank line.
        QTest::newRow("nothing but blanks left") << log << "  \n " << true << QByteArray("\r\n")
                                                 << QStringList{"", eNew};
        QTest::newRow("nothing left, line without partner")
            << lone << "" << true << Crlf({"", kLone, ""}) << QStringList{"", eLone, eNew};
    }
    void writeBackEnd()
    {
        QFETCH(QByteArray, log);
        QFETCH(QString, typed);
        QFETCH(bool, whole);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, paired);
        QVERIFY(Write(LogFile(), log));
        auto view = Open();
        // Typed: "\n" as Enter, U+2028 as Shift+Enter.
        if (whole) {
            Send(*view, LogBox::SCI_SELECTALL);
            QTest::keyClick(view->Text1, Qt::Key_Delete);
        } else {
            Send(*view, LogBox::SCI_DOCUMENTEND);
        }
        for (QChar c : typed) {
            if (c == u'\n' || c == QChar::LineSeparator)
                QTest::keyClick(view->Text1, Qt::Key_Return, c == u'\n' ? Qt::NoModifier : Qt::ShiftModifier);
            else
                QTest::keyClicks(view->Text1, QString(c));
        }
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        view->b_Exit->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Save changes?"});
        QCOMPARE(ReadAll(LogFile()), after);
        QString error;
        QVERIFY2(AppendCallEntry(kNewCall, kNewNotes, &error), qPrintable(error));
        QCOMPARE(Paired(), paired);
    }

    // The whole of a 20 MB log is held: unchanged, nothing is written; a small edit writes it
    // all back.
    void bigLog()
    {
        QByteArray log = kHeader + "\r\n";
        int entries = 0;
        for (; log.size() < 20 * 1024 * 1024; ++entries)
            log += kCall1 + "\r\n" + QByteArray::number(1000000 + entries) + " called about the order\r\n";
        const qsizetype entrySize = (log.size() - kHeader.size() - 2) / entries;
        log += Crlf({kCall2, "the last one"});
        ++entries;
        QVERIFY(Write(LogFile(), log));
        {
            QFile file(LogFile());
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
        }

        auto view = Open();
        QCOMPARE(view->Text1->lines(), 2 * entries + 2);
        view->Text2->setText(QStringLiteral("LAST ONE"));
        view->b_Search->click();
        QCOMPARE(SelectionStart(*view), Pos(*view, 2 * entries, 4));
        view->b_Exit->click();
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
        QCOMPARE(Modified(LogFile()), kLongAgo);
        QVERIFY(ReadAll(LogFile()) == log);

        view = Open();
        const int entry = entries / 2;
        view->Text1->insertAt(QStringLiteral("Z"), 1 + 2 * entry, 0);
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        view->b_Exit->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Save changes?"});
        QByteArray edited = log;
        edited.insert(kHeader.size() + 2 + entry * entrySize, 'Z');
        edited += "\r\n";
        const QByteArray written = ReadAll(LogFile());
        QCOMPARE(written.size(), edited.size());
        QVERIFY(written == edited);
    }

    // A line of 1 MB is shown whole, wrapped, and goes back as it was, whether it holds words
    // or a run without a blank (wrapped anywhere), loaded or pasted; an ordinary line fits.
    void longLine_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QByteArray>("pasted");
        QTest::addColumn<bool>("wrapped");
        QByteArray words;
        while (words.size() < 1024 * 1024)
            words += "called about the order ";
        const QByteArray log = Crlf({kHeader, kCall1, kNotes1});
        QTest::newRow("ordinary log") << log << QByteArray() << false;
        QTest::newRow("1 MB line of words") << Crlf({kHeader, kCall1, words}) << QByteArray() << true;
        QTest::newRow("1 MB line without blanks") << Crlf({kHeader, kCall1, Unbroken(1024 * 1024)}) << QByteArray()
                                                  << true;
        QTest::newRow("256 KB without blanks pasted") << log << Unbroken(256 * 1024) << true;
    }
    void longLine()
    {
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, pasted);
        QFETCH(bool, wrapped);
        QVERIFY(Write(LogFile(), log));
        ViewLog view(m_main.get());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QByteArray edited = log;
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
            Send(view, LogBox::SCI_GOTOPOS, Pos(view, 2, 0));
            view.Text1->paste();
            edited.insert(kHeader.size() + kCall1.size() + 4, pasted);
        }
        QCOMPARE(view.Text1->wrapMode(), LogBox::WrapWord);
        // Line 2 is on screen, so it is wrapped before the box is drawn.
        view.repaint();
        QCOMPARE(Send(view, LogBox::SCI_WRAPCOUNT, 2) > 1, wrapped);
        QCOMPARE(Send(view, LogBox::SCI_WRAPCOUNT, 1), 1);
        Send(view, LogBox::SCI_GOTOPOS, 0);
        QTest::keyClicks(view.Text1, QStringLiteral("Z"));
        MsgBoxSeam::QueueAnswer(kAnswerYes);
        view.b_Exit->click();
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"Save changes?"});
        QVERIFY(ReadAll(LogFile()) == "Z" + edited + "\r\n");
    }

    // The box's text and the log text convert into each other exactly, blank lines, a last
    // line without line end and characters a text box might change included. A line end the
    // box may hold besides LF (set by a program, not typed) goes back as CR LF as well.
    void boxText_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("both");
        QTest::newRow("empty") << QString() << QString() << true;
        QTest::newRow("header alone") << "H\r\n" << "H\n" << true;
        QTest::newRow("entries") << "H\r\ncall\r\nnotes\r\n" << "H\ncall\nnotes\n" << true;
        QTest::newRow("blank lines at the end") << "H\r\n\r\n  \r\n\r\n" << "H\n\n  \n\n" << true;
        QTest::newRow("no line end at the end") << "H\r\ncall" << "H\ncall" << true;
        QTest::newRow("odd characters") << QString::fromLatin1(kOddLog)
                                        << QString::fromLatin1(kOddLog).replace("\r\n", "\n") << true;
        QTest::newRow("Windows-1252 beyond Latin-1") << QString::fromUtf8("\u20ac \u0178\u2122\r\n")
                                                     << QString::fromUtf8("\u20ac \u0178\u2122\n") << true;
        QTest::newRow("outside the BMP") << QString::fromUtf8("a\U0001F600b\r\n") << QString::fromUtf8("a\U0001F600b\n")
                                         << true;
        QTest::newRow("CR alone, CR LF and LF in the box") << "a\r\nb\r\nc\r\n\r\nd" << "a\rb\r\nc\n\rd" << false;
    }
    void boxText()
    {
        QFETCH(QString, log);
        QFETCH(QString, box);
        QFETCH(bool, both);
        if (both)
            QCOMPARE(BoxText(log), box.toUtf8());
        QCOMPARE(LogTextOfBox(box.toUtf8()), log);
    }

    void opensOverTheMainWindow()
    {
        m_main->resize(Px(8730), Px(4635));
        m_main->show();
        m_main->move(123, 77);
        QCOMPARE(m_main->pos(), QPoint(123, 77));
        ViewLog view(m_main.get());
        QCOMPARE(view.pos(), m_main->pos());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.frameGeometry().topLeft(), m_main->frameGeometry().topLeft());
    }

    void helpKey()
    {
        QVERIFY(Write(LogFile(), kLog));
        auto view = Open();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(view->Text1, Qt::Key_F1);
        QCOMPARE(MsgBoxSeam::TakeShown(), QStringList{"The help viewer WinHelp could not be started."});

        QFile script(m_dir->filePath(QStringLiteral("WinHelp")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                     "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QTest::keyClick(view->Text2, Qt::Key_F1);
        QFile args(m_dir->filePath(QStringLiteral("args")));
        QTRY_VERIFY(args.exists());
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()), m_dir->filePath(QStringLiteral("KRO_PHON.HLP")) + "\n140\n");
        QVERIFY(MsgBoxSeam::TakeShown().isEmpty());
    }

    // A log that cannot be written back keeps its old text, and the user is told; a log that
    // cannot be read or created is shown read-only, so no write-back can replace it.
    void fileErrors_data()
    {
        QTest::addColumn<int>("dirMode");
        QTest::addColumn<int>("logMode");
        // The beginnings of the texts shown; %1 stands for the log's path.
        QTest::addColumn<QStringList>("shown");
        const QString cannotWrite = QStringLiteral("Cannot write the call log %1: ");
        QTest::newRow("read-only directory")
            << 0x5555 << 0x6644
            << QStringList{"Save changes?", "The changes could not be saved; the call log keeps its old text:\r" + cannotWrite};
        QTest::newRow("unreadable log") << 0x7777 << 0 << QStringList{"Cannot read the call log %1: "};
        QTest::newRow("directory in the way") << 0x7700 << -1 << QStringList{cannotWrite};
    }
    void fileErrors()
    {
        QFETCH(int, dirMode);
        QFETCH(int, logMode);
        QFETCH(QStringList, shown);
        for (QString& text : shown)
            text.replace(QStringLiteral("%1"), LogFile());
        if (logMode < 0) {
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Kro_Phon.log")));
        } else {
            QVERIFY(Write(LogFile(), kLog));
            QVERIFY(QFile::setPermissions(LogFile(), QFile::Permissions(logMode)));
        }
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(dirMode)));
        auto attempt = [&] {
            auto view = Open();
            const bool loaded = view->Text1->isReadOnly() == (shown.first() != u"Save changes?");
            QTest::keyClicks(view->Text1, QStringLiteral("Z"));
            MsgBoxSeam::QueueAnswer(kAnswerYes);
            view->b_Exit->click();
            const QStringList texts = MsgBoxSeam::TakeShown();
            bool ok = loaded && texts.size() == shown.size();
            for (qsizetype i = 0; ok && i < texts.size(); ++i)
                ok = texts[i].startsWith(shown[i]);
            if (!ok)
                qWarning() << "read-only:" << view->Text1->isReadOnly() << "shown:" << texts;
            return ok ? 0 : 1;
        };
        // Permissions hold for root only in a child process that has given up root.
        const int result = dirMode == 0x7700 ? attempt() : RunUnprivileged(attempt);
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7700)));
        QCOMPARE(result, 0);
        if (logMode < 0) {
            QVERIFY(QFileInfo(LogFile()).isDir());
        } else {
            QVERIFY(QFile::setPermissions(LogFile(), QFile::Permissions(0x6600)));
            QCOMPARE(ReadAll(LogFile()), kLog);
        }
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Kro_Phon.log"});
    }
};

QTEST_MAIN(TestViewLog)
#include "tst_viewlog.moc"
