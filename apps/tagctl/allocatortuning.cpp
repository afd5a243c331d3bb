#include "apps/tagctl/allocatortuning.h"

#include <unistd.h>

#include <cstdlib>

namespace tagctl {

// Huge pages where the kernel grants them on request; allocations up to 32 MiB (glibc's ceiling)
// from the heap instead of fresh mappings; freed memory kept rather than given back and faulted in
// again.
constexpr char kTunables[] =
    "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824";

void RestartWithAllocatorTuning(char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    (void)argv;  // the sanitizer brings its own allocator
#else
    if (std::getenv("GLIBC_TUNABLES") != nullptr) return;
    if (setenv("GLIBC_TUNABLES", kTunables, 1) != 0) return;
    execv("/proc/self/exe", argv);
    unsetenv("GLIBC_TUNABLES");  // no restart: go on as started
#endif
}

}  // namespace tagctl
