/*
 * Opens a file under a ReadRule and reads it into one malloc'd buffer. CheckedFile::Open makes
 * every refusal (open error, folder, non-regular file, size over the limit, rejected header) and
 * keeps the descriptor and the size it saw. ReadRest then reads with pread from a given offset, so
 * the position left by the header read does not matter. ReadWholeFile is Open followed by ReadRest
 * from 0, and hands the bytes over only when both succeed.
 */
#include "platform/fileapi/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/memory/hugepages.h"

namespace fileapi {
namespace {

constexpr std::size_t kMinimumRoom = 4096;

// Closes the descriptor on every early return of Open; Release hands it over to the CheckedFile
// once all checks pass.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

using memory::kHugePage;

// Room for capacity bytes. From 8 MiB on it is aligned to whole huge pages and advised to use them:
// the kernel then maps it in 2 MiB steps. Advice only: where huge pages are off, nothing changes.
Bytes Room(std::size_t capacity) {
    void* room = nullptr;
    // Below 4 * kHugePage this is plain malloc. Above it, the size is rounded up to whole huge
    // pages, because aligned_alloc is given a multiple of the alignment: for example, 4 *
    // kHugePage + 1 bytes take 5 * kHugePage.
    if (capacity < 4 * kHugePage) {
        room = std::malloc(capacity);
    } else {
        const std::size_t rounded = (capacity + kHugePage - 1) / kHugePage * kHugePage;
        room = std::aligned_alloc(kHugePage, rounded);
        if (room != nullptr) memory::AdviseHugePages(room, rounded);
    }
    if (room == nullptr) throw std::bad_alloc();
    // Both kinds of allocation are released through FreeBytes' std::free, which suits malloc and
    // aligned_alloc alike.
    return Bytes(static_cast<char*>(room));
}

// Room for capacity bytes, keeping the first size of them.
Bytes Grow(Bytes data, std::size_t size, std::size_t capacity) {
    Bytes grown = Room(capacity);
    // The old room is freed when data goes out of scope on return.
    if (size > 0) std::memcpy(grown.get(), data.get(), size);
    return grown;
}

// Reads up to want bytes at data; fewer only at the end of the file. -1 on a read error.
ssize_t ReadFully(int fd, char* data, std::size_t want) {
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, data + got, want - got);
        // An interrupted read is retried. A zero read is the end of the file, so short reads keep
        // looping until there are want bytes or the file ends.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

WholeFileResult Failed(WholeFileStatus status, int error = 0) {
    // Only status and error are set; the other fields keep their defaults.
    WholeFileResult result;
    result.status = status;
    result.error = error;
    return result;
}

}  // namespace

void FreeBytes::operator()(char* bytes) const {
    std::free(bytes);
}

std::string WholeFileResult::Reason(const ReadRule& rule) const {
    switch (status) {
        case whole_file_read:
            return "read";
        case whole_file_cannot_open:
            return std::string("cannot open the file: ") + std::strerror(error);
        case whole_file_read_error:
            return std::string("cannot read the file: ") + std::strerror(error);
        case whole_file_folder:
            return std::string("is a folder, not a ") + rule.kind;
        case whole_file_not_regular:
            return "not a regular file (a pipe, device or socket); not read";
        case whole_file_too_large:
            return std::string("too large for a ") + rule.kind + " (" + std::to_string(size) +
                   " bytes, at most " + std::to_string(limit) + ")";
        case whole_file_wrong_header:
            return headerReason;
    }
    return {};
}

std::string RefusalLine(const std::string& nativePath, const ReadRule& rule, const WholeFileResult& result) {
    return nativePath + ": " + result.Reason(rule);
}

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The moved-from object's fd_ becomes -1, so only one of the two ever closes the descriptor.
CheckedFile::CheckedFile(CheckedFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
}

CheckedFile& CheckedFile::operator=(CheckedFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed before the other's is taken over.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

// Resets itself first, closing any earlier descriptor, so after a refusal IsOpen is false; the
// descriptor and size are stored only after all checks pass.
WholeFileResult CheckedFile::Open(const std::string& nativePath, const ReadRule& rule) {
    *this = CheckedFile();
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever. It has no effect on
    // reading a regular file, the only kind read.
    Descriptor fd(::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return Failed(whole_file_cannot_open, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Failed(whole_file_cannot_open, errno);
    if (S_ISDIR(info.st_mode)) return Failed(whole_file_folder);
    if (!S_ISREG(info.st_mode)) return Failed(whole_file_not_regular);
    // A negative st_size is taken as 0.
    const std::uint64_t expected = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    if (expected > rule.maxBytes) {
        WholeFileResult tooLarge = Failed(whole_file_too_large);
        tooLarge.size = expected;
        tooLarge.limit = rule.maxBytes;
        return tooLarge;
    }
    // The header is looked at before anything else is read.
    if (rule.checkHeader != nullptr) {
        // With headerBytes 0 the check sees an empty view; a file shorter than headerBytes hands
        // over only what it holds.
        std::string header(rule.headerBytes, '\0');
        const ssize_t got = ReadFully(fd.get(), header.data(), header.size());
        if (got < 0) return Failed(whole_file_read_error, errno);
        header.resize(static_cast<std::size_t>(got));
        if (const char* reason = rule.checkHeader(header); reason != nullptr) {
            WholeFileResult wrong = Failed(whole_file_wrong_header);
            wrong.headerReason = reason;
            return wrong;
        }
    }
    fd_ = fd.Release();
    size_ = expected;
    return {};
}

std::int64_t CheckedFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
    std::size_t got = 0;
    while (got < size) {
        // pread leaves the file position alone, so reads at any offset can interleave with
        // ReadRest.
        const ssize_t n =
            ::pread(fd_, static_cast<char*>(data) + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

WholeFileResult CheckedFile::ReadRest(std::uint64_t offset, const ReadRule& rule, WholeFile& file,
                                      std::uint64_t until) const {
    // One byte more than the size, so that the end of the file shows without a second buffer.
    const std::uint64_t expected = std::min(size_, until);
    // For example, a 10000-byte file read whole gets 10001 bytes of room. The last pread, with
    // room 1, returns 0 and ends the loop without growing. Had the file grown, that byte would
    // fill the room, and the room would double to 20002.
    std::size_t capacity =
        std::max<std::size_t>({static_cast<std::size_t>(expected) + 1, kMinimumRoom, file.size + 1});
    Bytes data = Room(capacity);
    std::size_t size = file.size;
    if (size > 0) std::memcpy(data.get(), file.data.get(), size);
    std::uint64_t at = offset;
    for (;;) {
        if (size == capacity) {
            data = Grow(std::move(data), size, 2 * capacity);
            capacity *= 2;
        }
        // With until, each read stops at that offset; once at reaches it, room is 0 and the loop
        // ends.
        const std::size_t room = until == UINT64_MAX ? capacity - size
                                                     : static_cast<std::size_t>(std::min<std::uint64_t>(
                                                           capacity - size, until > at ? until - at : 0));
        if (room == 0) break;
        const ssize_t got = ::pread(fd_, data.get() + size, room, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Failed(whole_file_read_error, errno);
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
        at += static_cast<std::uint64_t>(got);
        // A file that grows while it is read is held to the same limit.
        if (size > rule.maxBytes) {
            WholeFileResult tooLarge = Failed(whole_file_too_large);
            tooLarge.size = size;
            tooLarge.limit = rule.maxBytes;
            return tooLarge;
        }
    }
    // file is changed only on success; a failure leaves its earlier bytes as they were.
    file.data = std::move(data);
    file.size = size;
    return {};
}

WholeFileResult ReadWholeFile(const std::string& nativePath, const ReadRule& rule, WholeFile& file) {
    CheckedFile opened;
    if (WholeFileResult refused = opened.Open(nativePath, rule); !refused) return refused;
    WholeFile read;
    // Offset 0 reads the header bytes again; read starts empty, so nothing is prepended.
    if (WholeFileResult failed = opened.ReadRest(0, rule, read); !failed) return failed;
    file = std::move(read);
    return {};
}

}  // namespace fileapi
