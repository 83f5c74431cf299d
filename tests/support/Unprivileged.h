// Runs a piece of a test as an unprivileged user, so that file permissions hold even when
// the suite runs as root.
#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

/// Runs body in a child process, as user and group "nobody" (65534) when the test runs as
/// root, and returns the child's exit code (body's result, 0..255), or -1 when it crashed.
inline int RunUnprivileged(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(255);
        _exit(body() & 0xFF);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
