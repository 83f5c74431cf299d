// Whole-file reads and atomic replaces on the POSIX calls themselves, so that no error of a
// write, flush, sync or rename can go unseen (QFile's readAll keeps a read error to itself,
// and this Qt's QSaveFile loses the error of its last flush and ignores its sync).
#include "store/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(QString* error, int err)
{
    if (error != nullptr)
        *error = QString::fromLocal8Bit(std::strerror(err));
    return false;
}

/// Closes fd without letting close() change errno, for the paths that already failed.
void CloseQuietly(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

/// The file a replace writes: a symbolic link is followed, so the link stays a link.
QByteArray TargetOf(const QString& path)
{
    QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(name.constData(), resolved) != nullptr)
            name = resolved;
    }
    return name;
}

QByteArray DirectoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

/// Creates a new temporary file beside target, named target, ".", six letters or digits; the
/// mode 0666 less the umask, as for any new file. Returns the descriptor, or -1 with errno.
int CreateTemporary(const QByteArray& target, QByteArray* temporary)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *temporary = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, QByteArrayView bytes)
{
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

/// Syncs the directory, so that the new name is on disk too. Its result is not the write's:
/// the file is whole under either name, and a crash before this sync gives the old one back.
void SyncDirectory(const QByteArray& dir)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error)
{
    bytes->clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        CloseQuietly(fd);
        return Fail(error, errno);
    }
    // One byte more than the file holds, so that the end shows without a second buffer.
    bytes->resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    int readError = 0;
    for (;;) {
        if (got == bytes->size())
            bytes->resize(got + 65536);  // the file has grown since fstat
        const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes->resize(got);
    if (readError != 0)
        return Fail(error, readError);
    if (got < st.st_size) {
        if (error != nullptr)
            *error = QStringLiteral("only %1 of its %2 bytes could be read").arg(got).arg(qint64(st.st_size));
        return false;
    }
    return true;
}

bool ReplaceWholeFile(const QString& path, QByteArrayView bytes, QString* error)
{
    WholeFileWriter writer;
    return writer.Begin(path, error) && writer.Write(bytes, error) && writer.Finish(error);
}

WholeFileWriter::~WholeFileWriter()
{
    GiveUp();
}

void WholeFileWriter::GiveUp()
{
    if (m_fd >= 0)
        CloseQuietly(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty()) {
        const int saved = errno;
        ::unlink(m_temporary.constData());
        errno = saved;
    }
    m_temporary.clear();
}

bool WholeFileWriter::Begin(const QString& path, QString* error)
{
    GiveUp();
    m_target = TargetOf(path);
    struct stat old {};
    m_exists = ::stat(m_target.constData(), &old) == 0;
    m_mode = old.st_mode & 07777;
    // A file made read-only stays as it is, although its directory would let it be replaced.
    if (m_exists && ::access(m_target.constData(), W_OK) != 0)
        return Fail(error, errno);
    m_written = m_started = 0;
    m_fd = CreateTemporary(m_target, &m_temporary);
    if (m_fd < 0) {
        m_temporary.clear();
        return Fail(error, errno);
    }
    return true;
}

bool WholeFileWriter::Write(QByteArrayView bytes, QString* error)
{
    if (m_fd < 0)
        return Fail(error, EBADF);
    if (WriteAll(m_fd, bytes)) {
#ifdef __linux__
        // The disk starts on what is written while more is made, so that the sync at the end
        // waits for the last part, not for the whole file; its result is Finish's sync's.
        constexpr qint64 kStartEvery = 16 << 20;
        m_written += bytes.size();
        if (m_written - m_started >= kStartEvery) {
            ::sync_file_range(m_fd, m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
            m_started = m_written;
        }
#endif
        return true;
    }
    const int err = errno;
    GiveUp();
    return Fail(error, err);
}

bool WholeFileWriter::Finish(QString* error)
{
    if (m_fd < 0)
        return Fail(error, EBADF);
    const bool written = (!m_exists || ::fchmod(m_fd, m_mode) == 0) && ::fsync(m_fd) == 0;
    const int fd = m_fd;
    m_fd = -1;
    if (!written)
        CloseQuietly(fd);
    if (!written || ::close(fd) != 0 || ::rename(m_temporary.constData(), m_target.constData()) != 0) {
        const int err = errno;
        GiveUp();
        return Fail(error, err);
    }
    m_temporary.clear();
    SyncDirectory(DirectoryOf(m_target));
    return true;
}

QStringList RemoveLeftoverTemporaries(const QString& dir, const QStringList& names)
{
    QStringList alternatives;
    for (const QString& name : names)
        alternatives.append(QRegularExpression::escape(name));
    const QRegularExpression leftover(
        QStringLiteral("^(?:%1)\\.[A-Za-z0-9]{6}$").arg(alternatives.join(u'|')),
        QRegularExpression::CaseInsensitiveOption);
    QStringList removed;
    const QDir d(dir);
    for (const QFileInfo& info : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (leftover.match(info.fileName()).hasMatch() && QFile::remove(info.filePath()))
            removed.append(info.filePath());
    }
    return removed;
}
