#pragma once

// Advice that a large block of memory be backed by huge pages where the system offers them on
// request (transparent huge pages in "madvise" mode): a block of hundreds of megabytes then costs a
// few hundred page faults when first written instead of tens of thousands. Advice only: elsewhere,
// and for the block's ends that do not fill a huge page, nothing changes.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace memory {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

inline void AdviseHugePages(const void* data, std::size_t bytes) {
    if (bytes < 4 * kHugePage) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace memory
