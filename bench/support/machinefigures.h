#pragma once

// The machine's own figures that the first-call benchmarks put beside theirs, in wall seconds: a file
// mapped from the page cache with every cache line touched, and bytes written to a new file and
// flushed to the disk.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace benchsupport {

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double MappedTouchSeconds(const std::string& path) {
    const double start = WallSeconds();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    const auto* bytes =
        static_cast<const unsigned char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; i += 64) sum += bytes[i];
    benchmark::DoNotOptimize(sum);
    ::munmap(const_cast<unsigned char*>(bytes), size);
    ::close(fd);
    return WallSeconds() - start;
}

// The bytes of a file, read whole.
inline std::vector<char> FileBytes(const std::string& path) {
    struct stat st {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::fstat(fd, &st);
    std::vector<char> bytes(static_cast<std::size_t>(st.st_size));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

// The bytes written to a new file at to and flushed; the file is removed afterwards.
inline double DurableWriteSeconds(const std::vector<char>& bytes, const std::string& to) {
    const double start = WallSeconds();
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    const double seconds = WallSeconds() - start;
    ::unlink(to.c_str());
    return seconds;
}

}  // namespace benchsupport
