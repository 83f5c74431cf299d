// A private directory for one fuzz run's files: in TMPDIR when set, else in memory when
// /dev/shm is there.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace Fuzz {

/// Stops the run with a message when a promise of the code under test is broken; libFuzzer
/// then keeps the input that did it.
inline void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

/// The directory, made on first use and removed at exit. It is never destroyed, so that the
/// removal at exit still finds its name.
inline const std::string& ScratchDir()
{
    static const std::string* const dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = tmp != nullptr && *tmp != '\0'                      ? tmp
                               : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                           : "/tmp";
        auto* pattern = new std::string(base + "/kro_fuzz.XXXXXX");
        if (::mkdtemp(pattern->data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(), ignored);
        });
        return pattern;
    }();
    return *dir;
}

/// Makes the file hold exactly size bytes of data; plain system calls keep each run quick.
inline void WriteFile(const std::string& path, const char* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "the scratch file can be made");
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        Check(n > 0, "the scratch file can be written");
        data += n;
        size -= size_t(n);
    }
    ::close(fd);
}

/// The whole content of a file; empty when it is missing.
inline QByteArray ReadFile(const std::string& path)
{
    QByteArray bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

}  // namespace Fuzz
