#pragma once

// The system calls of a file replacement, stopped at the n-th call: the process ends there as a kill
// would end it (no destructor, no flush), or the call fails with EIO. Calls are counted over every kind
// (write, fsync, close, rename, link, unlink).

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/fileapi/filereplace.h"

namespace testsupport {

enum class Fault { kill, fail };

inline int g_faultCountdown = 0;  // the call that faults; 0: none
inline Fault g_fault = Fault::kill;
inline int g_faultCalls = 0;

// The exit code of a process ended by a Fault::kill.
constexpr int kKilledExitCode = 86;

// True when this call is the one that faults (after which a Fault::fail call returns -1 with EIO).
inline bool Faults() {
    ++g_faultCalls;
    if (g_faultCountdown == 0 || --g_faultCountdown != 0) return false;
    if (g_fault == Fault::kill) _exit(kKilledExitCode);
    errno = EIO;
    return true;
}

inline const fileapi::FileReplaceOps& FaultingOps(int call, Fault fault) {
    g_faultCountdown = call;
    g_fault = fault;
    g_faultCalls = 0;
    static const fileapi::FileReplaceOps ops{
        [](int fd, const void* data, std::size_t size) -> ssize_t {
            return Faults() ? -1 : ::write(fd, data, size);
        },
        [](int fd) { return Faults() ? -1 : ::fsync(fd); },
        [](int fd) { return Faults() ? -1 : ::close(fd); },
        [](const char* from, const char* to) { return Faults() ? -1 : std::rename(from, to); },
        [](const char* existing, const char* name) { return Faults() ? -1 : ::link(existing, name); },
        [](const char* path) { return Faults() ? -1 : ::unlink(path); },
    };
    return ops;
}

}  // namespace testsupport
