// libFuzzer target: any bytes as a project's commit journal. A journal that decodes encodes back to
// itself; recovery runs in a scratch project folder, and whatever it does there, the folder beside it
// (reachable by "..", an absolute path and a linked subfolder) stays byte for byte as it was.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileapi/commitjournal.h"
#include "platform/fileapi/filereplace.h"
#include "platform/text/text.h"

namespace {

void WriteFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "(missing)";
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

// Empties a folder (one level of subfolders, which recovery may leave: temporary folders).
void Empty(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) std::abort();
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            Empty(path);
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }
}

struct Scratch {
    std::string root;
    std::string project;  // the project's folder
    std::string outside;  // beside it: never to be touched

    Scratch() {
        char pattern[] = "/tmp/fuzz_journal.XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        root = pattern;
        project = root + "/p";
        outside = root + "/o";
        ::mkdir(project.c_str(), 0700);
        ::mkdir(outside.c_str(), 0700);
        WriteFile(outside + "/victim", "outside");
    }
    void Reset() const {
        Empty(project);
        for (const char* name : {"p.vxproj", "p.vxproj.tagdata", "p.vxproj.tagdata.sum", "p.vxproj.sources"})
            WriteFile(project + "/" + name, name);
        WriteFile(project + "/.0123456789abcdef.01234567.tmp", "staged");
        if (::symlink(outside.c_str(), (project + "/sub").c_str()) != 0) std::abort();
    }
    void CheckOutside() const {
        if (ReadFile(outside + "/victim") != "outside") std::abort();
        DIR* dir = ::opendir(outside.c_str());
        int entries = 0;
        while (const dirent* entry = ::readdir(dir)) entries += entry->d_name[0] == '.' ? 0 : 1;
        ::closedir(dir);
        if (entries != 1) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    static const std::vector<std::string> names{"p.vxproj", "p.vxproj.tagdata", "p.vxproj.tagdata.sum",
                                                "p.vxproj.sources"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    fileapi::JournalDirection direction = fileapi::JournalDirection::forward;
    std::vector<fileapi::JournalEntry> entries;
    if (fileapi::DecodeJournal(bytes, "/f", names, direction, entries)) {
        if (fileapi::EncodeJournal(direction, entries, "/f") != bytes) std::abort();
    }

    scratch.Reset();
    const std::string journal = scratch.project + "/p.vxproj.journal";
    WriteFile(journal, bytes);
    // Any outcome will do; what matters is that nothing outside the project is touched.
    (void)fileapi::RecoverFileSet(text::PathFromBytes(journal), names);
    scratch.CheckOutside();
    return 0;
}
