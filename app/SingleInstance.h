// One window per phone book: the program that has a phone book open listens on a local
// socket named after the book's directory, and a second start on the same book hands its
// tel: link (or only a wish to be seen) over to it instead of opening the book again.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QLocalServer;

/// The local socket of the phone book in dir, for this user: "kro-phon-" and a hash of the
/// directory's canonical path (so that any spelling of one directory gives one name, and a
/// deep path still fits the socket name limit), in XDG_RUNTIME_DIR, the user's private
/// directory, when it is set; else a name in the temporary directory that holds the user id.
QString InstanceSocketName(const QString& dir);

/// Hands message (a tel: link, or empty: only be seen) to the program listening on name and
/// waits at most wait for it to say it took it. Returns false when nobody listens there (no
/// program, or a socket a crashed one left), nobody answers in time, or the answer is not
/// the right one. Touches nothing.
bool HandToRunningInstance(const QString& name, const QString& message,
                           std::chrono::milliseconds wait = std::chrono::seconds(10));

/// The listening side, for the program that holds the phone book's data file.
class InstanceServer : public QObject {
    Q_OBJECT

public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    /// Listens on name, for this user only. A socket file left there by a program that
    /// crashed is removed first: call this only while holding the phone book's data file,
    /// which proves that no other program of this book is listening. Returns false, with the
    /// reason in *error, when the socket cannot be made; the program then runs without it.
    bool Listen(const QString& name, QString* error);

    /// Where the messages go, each once, from the event loop, after the sender has been told
    /// it was taken; those that came before a receiver was set are passed on now.
    void SetReceiver(std::function<void(const QString& message)> receiver);

private:
    void Take(const QString& message);

    QLocalServer* m_server;
    std::function<void(const QString&)> m_receiver;
    QStringList m_pending;
};
