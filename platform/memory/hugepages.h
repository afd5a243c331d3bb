#pragma once

// Advice that a large block of memory be backed by huge pages where the system offers them on
// request (transparent huge pages in "madvise" mode): a block of hundreds of megabytes then costs a
// few hundred page faults when first written instead of tens of thousands. Advice only: elsewhere,
// and for the block's ends that do not fill a huge page, nothing changes.

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace memory {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a block of the heap's may hold a whole huge page; only whole ones take the advice,
// the block's ends stay in small pages.
inline constexpr std::size_t kHugeBlock = kHugePage;

inline void AdviseHugePages(const void* data, std::size_t bytes) {
    if (bytes < kHugeBlock) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

inline std::size_t WholeHugePages(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Memory of our own, not the heap's: bytes (whole huge pages, WholeHugePages) mapped on a huge page
// boundary and advised to use them, every one of them, zero-filled by the system. nullptr when there is no
// room. Given back with UnmapHugePages and the same size.
inline void* MapHugePages(std::size_t bytes) {
    const std::size_t mapped = bytes + kHugePage;
    void* data = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const auto aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(data, aligned - start);
    const std::size_t tail = start + mapped - (aligned + bytes);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

inline void UnmapHugePages(void* data, std::size_t bytes) {
    ::munmap(data, bytes);
}

// For containers that grow large: from one huge page on, their storage is MapHugePages', below it the
// heap's. The pages come zero-filled and each 2 MiB of them costs one fault where huge pages are on
// (instead of 512); the last huge page may be partly unused.
template <typename T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage) return std::allocator<T>().allocate(n);
        void* data = MapHugePages(WholeHugePages(bytes));
        if (data == nullptr) throw std::bad_alloc();
        return static_cast<T*>(data);
    }
    void deallocate(T* data, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage) {
            std::allocator<T>().deallocate(data, n);
        } else {
            UnmapHugePages(data, WholeHugePages(bytes));
        }
    }
    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept {
        return true;
    }
};

// A container in huge pages holds the same elements as one of the heap's.
template <typename T, typename Allocator>
bool operator==(const std::vector<T, HugePageAllocator<T>>& ours, const std::vector<T, Allocator>& other) {
    return std::equal(ours.begin(), ours.end(), other.begin(), other.end());
}

}  // namespace memory
