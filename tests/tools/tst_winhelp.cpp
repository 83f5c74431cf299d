// The help file's topics and links, the viewer's window, and the WinHelp program's exit codes.
#include "tools/HelpViewer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Each number N needs an anchor "topic-N" in the help file and a link to it from the contents. A
// topic added to the help file goes unchecked until its number stands here too.
const QList<int> kTopics = {111, 112, 113, 114, 115, 119, 120, 125, 130, 140};

QString SourceHelpFile()
{
    return QFINDTESTDATA("../../tools/help/KRO_PHON.HLP.html");
}

// The program directory of this build: the tests lie in tests/, the programs in KRO_PHON/.
QString BuiltFile(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../KRO_PHON/") + name);
}

// A file that cannot be read gives a null string and the error text is dropped, so
// helpFileHasEveryTopic checks for an empty result before it parses anything.
QString HelpText(const QString& path)
{
    QString html;
    QString error;
    return ReadHelpFile(path, &html, &error) ? html : QString();
}

// The anchors of the block at the top of the browser's view.
QStringList TopAnchors(const QTextBrowser* browser)
{
    // The point is in viewport coordinates, just inside the top left corner, so the answer depends
    // on how far the view has scrolled. Names are gathered from every fragment of the block, and
    // the callers compare with a list of one name, so a second anchor in that block fails them as
    // well.
    const QTextBlock block = browser->cursorForPosition(QPoint(2, 2)).block();
    QStringList anchors;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        anchors += it.fragment().charFormat().anchorNames();
    return anchors;
}

// Clicks the first link in view whose target is href.
bool ClickLink(QTextBrowser* browser, const QString& href)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // The whole document is searched from its start, and a link scrolled out of view is
            // passed over in favour of a later one with the same target.
            if (it.fragment().charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser->document());
            // One character into the fragment, so that the rectangle lies at the link's text and
            // not at its leading edge, where a click could miss it.
            cursor.setPosition(it.fragment().position() + 1);
            const QRect r = browser->cursorRect(cursor);
            // cursorRect answers in viewport coordinates, hence the test against the viewport's
            // rectangle and the click sent to the viewport, not to the browser. True says only
            // that a click was sent; whether the view moved is for the caller to check.
            if (browser->viewport()->rect().contains(r)) {
                QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, r.center());
                return true;
            }
        }
    return false;
}

}  // namespace

// The viewer is given its HTML as text, apart from the path, so most tests run in this process on
// the source help file or on a page made up on the spot. Only builtProgram starts the real
// executable, and builtHelpFileIsTheSource ties the file lying beside it to the source the other
// tests read.
class TestWinHelp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpFileHasEveryTopic()
    {
        const QString html = HelpText(SourceHelpFile());
        QVERIFY2(!html.isEmpty(), "the help file's source cannot be read");
        QTextDocument doc;
        doc.setHtml(html);
        const QStringList anchors = DocumentAnchors(doc);
        QVERIFY(anchors.contains(QStringLiteral("contents")));

        // The contents: the links from the contents heading up to the first topic.
        QSet<QString> contentsLinks;
        QSet<QString> allLinks;
        // Switched on by the fragment anchored "contents", kept through fragments without an
        // anchor, and switched off by the next one with another name. It is updated before the
        // link is looked at, so a link in the anchored fragment itself is counted on the right
        // side.
        bool inContents = false;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.anchorNames().contains(QStringLiteral("contents")))
                    inContents = true;
                else if (!f.anchorNames().isEmpty())
                    inContents = false;
                if (f.anchorHref().isEmpty())
                    continue;
                allLinks.insert(f.anchorHref());
                if (inContents)
                    contentsLinks.insert(f.anchorHref());
            }
        for (int topic : kTopics) {
            // For 111 the anchor is "topic-111" and the link looked for is "#topic-111".
            const QString anchor = QStringLiteral("topic-%1").arg(topic);
            QVERIFY2(anchors.contains(anchor), qPrintable(anchor));
            QVERIFY2(contentsLinks.contains(u'#' + anchor), qPrintable("contents lack " + anchor));
        }
        // Every link stays in the file and lands on an anchor.
        for (const QString& link : allLinks)
            QVERIFY2(link.startsWith(u'#') && anchors.contains(link.mid(1)), qPrintable(link));
    }

    void opensAtTopic_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("dialing") << 130 << "topic-130";
        QTest::newRow("no topic") << 0 << "contents";
        // 999 is not in kTopics; like 0 it has to fall back to the contents.
        QTest::newRow("unknown topic") << 999 << "contents";
    }

    void opensAtTopic()
    {
        QFETCH(int, topic);
        QFETCH(QString, anchor);
        HelpViewer viewer(SourceHelpFile(), HelpText(SourceHelpFile()), topic);
        viewer.show();
        // TopAnchors reads the laid out and scrolled view, so the window must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Kro Phone Book Help"));
        QCOMPARE(TopAnchors(viewer.Browser()), QStringList{anchor});
    }

    // Walks contents, 113, 130, then back twice and forward once, so the history is tried at its
    // start and in its middle. Back must be disabled again once the contents are reached.
    void linksHistoryAndKeys()
    {
        HelpViewer viewer(SourceHelpFile(), HelpText(SourceHelpFile()), 0);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTextBrowser* browser = viewer.Browser();
        auto* back = viewer.findChild<QPushButton*>(QStringLiteral("b_Back"));
        auto* forward = viewer.findChild<QPushButton*>(QStringLiteral("b_Forward"));
        QVERIFY(!back->isEnabled());

        QVERIFY(ClickLink(browser, QStringLiteral("#topic-113")));
        QCOMPARE(TopAnchors(browser), QStringList{"topic-113"});
        // A link inside a topic goes on to another one.
        QVERIFY(ClickLink(browser, QStringLiteral("#topic-130")));
        QCOMPARE(TopAnchors(browser), QStringList{"topic-130"});

        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(TopAnchors(browser), QStringList{"topic-113"});
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(TopAnchors(browser), QStringList{"contents"});
        QVERIFY(!back->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(TopAnchors(browser), QStringList{"topic-113"});

        QTest::keyClick(browser, Qt::Key_Home);
        QCOMPARE(TopAnchors(browser), QStringList{"contents"});
        QTest::keyClick(browser, Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());
    }

    void showsNothingButTheFile()
    {
        // The page and the picture really exist beside the help path, so an empty answer means
        // they were not loaded, not that there was nothing to load.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString other = dir.filePath(QStringLiteral("other.html"));
        const QString picture = dir.filePath(QStringLiteral("pic.png"));
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("<p id=\"elsewhere\">x</p>") > 0);
        f.close();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        const QString html = QStringLiteral("<h1 id=\"contents\">Help</h1><p><a href=\"http://example.com/\">web</a></p>"
                                            "<p><a href=\"other.html#elsewhere\">other</a></p><img src=\"pic.png\">");
        // No file is written under this name; the path only gives the viewer a place from which
        // "other.html" and "pic.png" could be found.
        const QString path = dir.filePath(QStringLiteral("help.html"));
        HelpViewer viewer(path, html, 0);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTextBrowser* browser = viewer.Browser();
        // Taken before the clicks: both links must be hit, and neither may change the source.
        const QUrl shown = browser->source();

        QVERIFY(ClickLink(browser, QStringLiteral("http://example.com/")));
        QCOMPARE(browser->source(), shown);
        QVERIFY(ClickLink(browser, QStringLiteral("other.html#elsewhere")));
        QCOMPARE(browser->source(), shown);
        // Neither the page nor the picture beside the file is read, by the browser or by its document.
        const QVariant pic = browser->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture));
        // A resource may come back as a decoded image or as raw bytes, so both forms are checked.
        // The picture is 8 by 8, a size that anything shown in its place must not have.
        QVERIFY(pic.value<QImage>().size() != image.size());
        QVERIFY(pic.toByteArray().isEmpty());
        QVERIFY(browser->document()->resource(QTextDocument::HtmlResource, QUrl::fromLocalFile(other)).toString().isEmpty());
        QVERIFY(browser->document()->resource(QTextDocument::HtmlResource, QUrl(QStringLiteral("other.html"))).toString().isEmpty());
    }

    // Exit code 1 goes with a file that cannot be read, whose path must be named, and 2 with a
    // wrong command line. Each row has one fault: the bad topics come with a good file, the
    // missing file with a good topic.
    void builtProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHolds");
        const QString missing = QDir::temp().filePath(QStringLiteral("no-such-dir-kro/KRO_PHON.HLP"));
        QTest::newRow("missing file") << QStringList{missing, "130"} << 1 << missing;
        QTest::newRow("directory") << QStringList{QDir::tempPath()} << 1 << QDir::tempPath();
        QTest::newRow("no arguments") << QStringList{} << 2 << "usage";
        QTest::newRow("topic not a number") << QStringList{SourceHelpFile(), "x1"} << 2 << "usage";
        QTest::newRow("negative topic") << QStringList{SourceHelpFile(), "-5"} << 2 << "usage";
        QTest::newRow("too many") << QStringList{SourceHelpFile(), "1", "2"} << 2 << "usage";
    }

    // The error box is left out on the offscreen platform, so the program ends by itself.
    void builtProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHolds);
        const QString program = BuiltFile(QStringLiteral("WinHelp"));
        QVERIFY2(QFile::exists(program), "build the WinHelp target first");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set for the child only; this test keeps its own platform.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        QVERIFY(p.waitForFinished(30000));
        // Checked first, as the exit code means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(stderrHolds));
    }

    void builtHelpFileIsTheSource()
    {
        // Both are opened without text mode, so a difference in line ends counts too.
        QFile built(BuiltFile(QStringLiteral("KRO_PHON.HLP")));
        QFile source(SourceHelpFile());
        QVERIFY(built.open(QIODevice::ReadOnly));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(built.readAll(), source.readAll());
    }
};

// The viewer is a widget, so these tests need a full application object, not the guiless one.
QTEST_MAIN(TestWinHelp)
#include "tst_winhelp.moc"
