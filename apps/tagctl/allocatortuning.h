#pragma once

// tagctl's commands are one burst of allocation in a fresh process: an import of 100,000 tags
// touches some 30,000 new pages, and where a page's first touch is dear (virtual machines: about
// 16 µs each) that costs more than the import itself. glibc's malloc can ask for transparent huge
// pages and keep freed memory for reuse, but only through GLIBC_TUNABLES, which it reads when the
// process starts; so tagctl starts itself once more with them set.

namespace tagctl {

// Replaces the process by itself with the tuning set, unless GLIBC_TUNABLES is already set (the
// user's own choice, or this was the restart) or the build's allocator is not glibc's. Returns
// when no restart took place.
void RestartWithAllocatorTuning(char** argv);

}  // namespace tagctl
