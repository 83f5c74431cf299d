// A really full file system for tests: a small tmpfs of its own, mounted on a temporary
// directory and filled to the last byte, so that writes fail as they fail on a full disk.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class FullDisk {
public:
    /// Mounts a tmpfs of kib KiB; false when this process may not mount (not root).
    bool Mount(int kib = 256)
    {
        if (!m_dir.isValid())
            return false;
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0777";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
        return m_mounted;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    QString Path() const { return m_dir.path(); }

    /// Fills what is left with a file of its own, to the last byte. True when the file
    /// system is then full.
    bool Fill()
    {
        const int fd = ::open(QFile::encodeName(m_dir.path() + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        for (size_t chunk = sizeof block; chunk > 0; chunk /= 2) {
            while (::write(fd, block, chunk) == ssize_t(chunk)) {
            }
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
