// The local socket between two starts on one phone book. What goes over it: the message in
// UTF-8 and a line feed; the answer "OK" and a line feed once the message has been taken.
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace {

const QByteArray kTaken = "OK\n";
// A message is a tel: link; anything longer than this is not one of ours.
constexpr qsizetype kLongestMessage = 4096;
// Longest path the socket address holds (sun_path, less its terminating zero).
constexpr qsizetype kLongestSocketPath = 107;

}  // namespace

QString InstanceSocketName(const QString& dir)
{
    const QFileInfo info(dir);
    const QString path = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).left(16).toHex();
    const QString name = QStringLiteral("kro-phon-") + QString::fromLatin1(hash);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()) {
        const QString full = QDir(runtime).filePath(name);
        if (QFile::encodeName(full).size() <= kLongestSocketPath)
            return full;
    }
    // QLocalServer puts a plain name into the temporary directory, which every user shares.
    return QStringLiteral("kro-phon-%1-").arg(getuid()) + QString::fromLatin1(hash);
}

bool HandToRunningInstance(const QString& name, const QString& message, std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(message.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < kTaken.size()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        answer += socket.read(kTaken.size() - answer.size());
    }
    return answer == kTaken;
}

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->property("taken").toBool())
                    return;
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kLongestMessage)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(kLongestMessage + 1);
                socket->setProperty("taken", true);
                socket->write(kTaken);
                socket->flush();
                socket->disconnectFromServer();
                // The sender is free to end before the message is acted on: a tel: link may
                // lead to a dial that lasts minutes.
                const QString message = QString::fromUtf8(line.chopped(line.endsWith('\n') ? 1 : 0));
                QTimer::singleShot(0, this, [this, message] { Take(message); });
            });
        }
    });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const QString& name, QString* error)
{
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    *error = m_server->errorString();
    return false;
}

void InstanceServer::SetReceiver(std::function<void(const QString& message)> receiver)
{
    m_receiver = std::move(receiver);
    for (const QString& message : std::exchange(m_pending, {}))
        m_receiver(message);
}

void InstanceServer::Take(const QString& message)
{
    if (m_receiver)
        m_receiver(message);
    else
        m_pending.append(message);
}
