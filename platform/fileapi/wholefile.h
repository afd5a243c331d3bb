#pragma once

// Reading a whole file into memory in one go: the file's size tells how much room to take, and the
// bytes are read straight into it (a file that grows meanwhile is read to its end all the same).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace fileapi {

struct WholeFile {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view View() const { return {data.get(), size}; }
};

enum WholeFileStatus {
    whole_file_read,
    whole_file_cannot_open,  // errno tells why
    whole_file_read_error,   // errno tells why
};

WholeFileStatus ReadWholeFile(const std::string& nativePath, WholeFile& file);

}  // namespace fileapi
