// Faults of the system calls that only a failing disk gives: fsync and read returning EIO, and
// a disk that holds its syncs. Include it in one source file of a test program: the program's
// own definitions of fsync, fdatasync and read then stand in for the C library's, for the code
// of the program linked into the test, and hand every call on to the real ones until a fault
// is armed.
#pragma once

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace SyscallFaults {

/// The next fsync calls fail with EIO once this many more have passed; -1: none fail. Atomic,
/// as the program reads and syncs files in threads of its own.
inline std::atomic<int> fsyncPassesBeforeFailing = -1;
/// Reads fail with EIO once this many more bytes have been read; -1: none fail.
inline std::atomic<long> readBytesBeforeFailing = -1;
/// When set, only reads of the file with this path fail.
inline std::string readFailsOnly;
/// While set, each fsync and fdatasync (SQLite's sync) counts itself in syncsHeld and waits
/// until ReleaseSyncs, so that a test can act while a call is writing to disk.
inline std::atomic<bool> holdSyncs = false;
inline std::atomic<int> syncsHeld = 0;

inline void ReleaseSyncs()
{
    holdSyncs = false;
    holdSyncs.notify_all();
}

inline void Reset()
{
    fsyncPassesBeforeFailing = -1;
    readBytesBeforeFailing = -1;
    readFailsOnly.clear();
    ReleaseSyncs();
    syncsHeld = 0;
}

/// Waits while syncs are held; the caller waits for syncsHeld to leave 0 to know one is.
inline void HoldWhileAsked()
{
    if (!holdSyncs)
        return;
    ++syncsHeld;
    syncsHeld.notify_all();
    holdSyncs.wait(true);
}

/// Whether a read of fd is one that readBytesBeforeFailing applies to.
inline bool ReadMayFail(int fd)
{
    if (readBytesBeforeFailing < 0)
        return false;
    if (readFailsOnly.empty())
        return true;
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 && std::string(target, size_t(n)) == readFailsOnly;
}

template <typename F>
F Real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace SyscallFaults

extern "C" int fsync(int fd)
{
    using namespace SyscallFaults;
    HoldWhileAsked();
    if (fsyncPassesBeforeFailing == 0) {
        errno = EIO;
        return -1;
    }
    if (fsyncPassesBeforeFailing > 0)
        --fsyncPassesBeforeFailing;
    static const auto real = Real<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    using namespace SyscallFaults;
    HoldWhileAsked();
    static const auto real = Real<int (*)(int)>("fdatasync");
    return real(fd);
}

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    using namespace SyscallFaults;
    static const auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
    if (!ReadMayFail(fd))
        return real(fd, buffer, count);
    if (readBytesBeforeFailing == 0) {
        errno = EIO;
        return -1;
    }
    const size_t left = size_t(readBytesBeforeFailing.load());
    const ssize_t n = real(fd, buffer, count < left ? count : left);
    if (n > 0)
        readBytesBeforeFailing -= n;
    return n;
}
