#pragma once

// The memory of the document trees the readers build. pugixml takes its pages from the heap in 32 KiB
// pieces; a big export's tree is tens of megabytes of them, and where the heap has not held that much
// before (the first refresh in a process, or one after the heap shrank) every 4 KiB of it is a page
// fault on first touch. While an XmlArena lives, this thread's trees take their pages from blocks of
// its own, advised to use huge pages (a few dozen faults instead of thousands) and given back whole
// when it goes. The tree must go first: declare the arena before the document.
//
// The allocation functions are those of the readers' own copy of pugixml (linked in, not shared with
// the host), so the host's XML parsing is never touched. Without an arena on the thread they are
// malloc and free.

#include <cstddef>
#include <vector>

namespace labelservice {

class XmlArena {
public:
    XmlArena();
    ~XmlArena();
    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    void* Allocate(std::size_t size);
    // Whether data lies in a block of this arena or of one it was made inside.
    bool Holds(const void* data) const;

private:
    struct Block {
        char* data = nullptr;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    std::vector<Block> blocks_;
    XmlArena* outer_;
};

}  // namespace labelservice
