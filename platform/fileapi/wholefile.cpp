#include "platform/fileapi/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fileapi {
namespace {

constexpr std::size_t kMinimumRoom = 4096;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Room for capacity bytes, keeping the first size of them.
std::unique_ptr<char[]> Grow(std::unique_ptr<char[]> data, std::size_t size, std::size_t capacity) {
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size > 0) std::memcpy(grown.get(), data.get(), size);
    return grown;
}

}  // namespace

WholeFileStatus ReadWholeFile(const std::string& nativePath, WholeFile& file) {
    const Descriptor fd(::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return whole_file_cannot_open;
    struct stat info {};
    const std::size_t expected =
        ::fstat(fd.get(), &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    // One byte more than the size, so that the end of the file shows without a second buffer.
    std::size_t capacity = std::max(expected + 1, kMinimumRoom);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            data = Grow(std::move(data), size, 2 * capacity);
            capacity *= 2;
        }
        const ssize_t got = ::read(fd.get(), data.get() + size, capacity - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return whole_file_read_error;
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    file.data = std::move(data);
    file.size = size;
    return whole_file_read;
}

}  // namespace fileapi
