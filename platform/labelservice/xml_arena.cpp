/*
 * Serves pugixml's allocations on this thread from huge-page blocks while an XmlArena lives, and
 * from malloc and free otherwise. Arenas nest through outer_ and the thread_local current, so
 * their lifetimes must end in reverse order. The allocation functions are installed once per
 * process.
 */
#include "platform/labelservice/xml_arena.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <pugixml.hpp>

#include "platform/memory/hugepages.h"

namespace labelservice {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{16} << 20;
constexpr std::size_t kAlignment = 16;

thread_local XmlArena* current = nullptr;

void* Allocate(std::size_t size) {
    return current != nullptr ? current->Allocate(size) : std::malloc(size);
}

// Pages of an arena go with it; anything else was taken from the heap.
void Deallocate(void* data) {
    // Pieces inside any arena of the chain are released only when that arena unmaps its blocks,
    // never one by one.
    if (current == nullptr || !current->Holds(data)) std::free(data);
}

}  // namespace

XmlArena::XmlArena() : outer_(current) {
    static std::once_flag installed;
    std::call_once(installed,
                   [] { pugi::set_memory_management_functions(labelservice::Allocate, Deallocate); });
    current = this;
}

XmlArena::~XmlArena() {
    current = outer_;
    for (const Block& block : blocks_) memory::UnmapHugePages(block.data, block.size);
}

void* XmlArena::Allocate(std::size_t size) {
    // Rounds each request up to 16 bytes, so a 33-byte request takes 48.
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    // A request that does not fit leaves the rest of the last block unused and opens a new block
    // of at least 16 MiB, or of enough whole huge pages for a larger piece.
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
        const std::size_t bytes = std::max(kBlockBytes, memory::WholeHugePages(size));
        auto* data = static_cast<char*>(memory::MapHugePages(bytes));
        if (data == nullptr) return nullptr;  // pugixml reports it as out of memory
        blocks_.push_back({data, bytes, 0});
    }
    Block& block = blocks_.back();
    void* data = block.data + block.used;
    block.used += size;
    return data;
}

bool XmlArena::Holds(const void* data) const {
    const auto* at = static_cast<const char*>(data);
    return std::any_of(
               blocks_.begin(), blocks_.end(),
               [at](const Block& block) { return at >= block.data && at < block.data + block.size; }) ||
           (outer_ != nullptr && outer_->Holds(data));
}

}  // namespace labelservice
