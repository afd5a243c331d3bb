#pragma once

// The memory figure of the benchmarks: what the process holds resident once the heap gave back what it
// could, so that the difference around an operation is what the operation keeps.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace benchsupport {

inline double TrimmedResidentBytes() {
    malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

}  // namespace benchsupport
