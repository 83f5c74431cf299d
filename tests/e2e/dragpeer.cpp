// The other side of a drag and drop between programs, for the tests that drive the built program
// in a real X server: a small window that either starts a drag of a file when a mouse button is
// pressed on it, or takes what is dropped on it and writes it out.
//
//   dragpeer drag FILE       drags FILE (as a file URL) once a button is pressed on the window
//   dragpeer catch DIR       writes each format of what is dropped into DIR, one file a format,
//                            named after it ("text_vcard"), and the dropped URLs into DIR/urls
//
// The window's title is "drag peer". It ends after a drop; after its drag, which it reports as
// "copied" or "refused" on standard output, it stays until it is ended, since the target takes
// the data only once the drop is over.
//
// The title also tells a test when it may let go of the mouse button: a drop counts only once
// the side that drags knows that the target takes it. Dragging, the title is "drag peer:
// accepted" while the target below says it takes the drop; taking a drop, it is "drag peer:
// accepting" once its answer to the other side is on its way.
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

const QString kTitle = QStringLiteral("drag peer");

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

class DragPeer : public QWidget {
public:
    DragPeer(bool dragging, QString path) : m_dragging(dragging), m_path(std::move(path))
    {
        setWindowTitle(kTitle);
        setAcceptDrops(!dragging);
        setGeometry(dragging ? 1000 : 600, dragging ? 800 : 500, 200, 150);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (!m_dragging)
            return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_path)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        // The drag learns the target's answer from the window system, after the pointer came over it.
        connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            setWindowTitle(action == Qt::IgnoreAction ? kTitle : kTitle + QStringLiteral(": accepted"));
        });
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        setWindowTitle(kTitle);
        // The target asks for the data only after the drop, so the peer stays: it is the owner
        // of the drag's selection until the test ends it.
        std::printf("%s\n", action == Qt::CopyAction ? "copied" : "refused");
        std::fflush(stdout);
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        event->acceptProposedAction();
        // The answer goes to the dragging side after this handler; the title changes after it.
        QTimer::singleShot(0, this, [this] { setWindowTitle(kTitle + QStringLiteral(": accepting")); });
    }

    void dragLeaveEvent(QDragLeaveEvent*) override { setWindowTitle(kTitle); }

    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        bool written = true;
        for (const QString& format : data->formats()) {
            QString name = format;
            name.replace(QLatin1Char('/'), QLatin1Char('_'));
            written = WriteFile(QDir(m_path).filePath(name), data->data(format)) && written;
        }
        QByteArray urls;
        for (const QUrl& url : data->urls())
            urls += url.toString().toUtf8() + '\n';
        written = WriteFile(QDir(m_path).filePath(QStringLiteral("urls")), urls) && written;
        event->acceptProposedAction();
        QApplication::exit(written ? 0 : 1);
    }

private:
    bool m_dragging;
    QString m_path;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != QLatin1String("drag") && args[1] != QLatin1String("catch"))) {
        std::fprintf(stderr, "usage: dragpeer drag FILE | dragpeer catch DIR\n");
        return 2;
    }
    DragPeer peer(args[1] == QLatin1String("drag"), args[2]);
    peer.show();
    return app.exec();
}
