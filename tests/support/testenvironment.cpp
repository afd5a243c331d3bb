// Compiled into every test program: the environment the tests expect, unless the caller set it.
// (Qt runs headless; tests find the programs, the sources and the real-world exports.)

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Leaks inside the system libraries that Qt loads are not ours; the same list as tests/lsan.supp,
// built in so that a test program run by hand needs no options.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\n";
}

namespace {

// Each test program keeps its settings (QSettings' user files) in a folder of its own, removed at
// exit: what one test saves never reaches another test or the user's own configuration.
void UsePrivateConfigFolder() {
    std::string folder = DEVODI2_TEST_RUNTIME_DIR "/config-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    static std::string removeAtExit;
    static pid_t owner = 0;
    removeAtExit = folder;
    owner = ::getpid();
    std::atexit([] {
        // A forked child that exits leaves the folder to its parent.
        if (::getpid() != owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(removeAtExit, ignored);
    });
}

const bool kEnvironmentReady = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::mkdir(DEVODI2_TEST_RUNTIME_DIR, 0700);
    setenv("XDG_RUNTIME_DIR", DEVODI2_TEST_RUNTIME_DIR, 0);
    UsePrivateConfigFolder();
    setenv("DEVODI2_BIN_DIR", DEVODI2_TEST_BIN_DIR, 0);
    setenv("DEVODI2_SOURCE_DIR", DEVODI2_TEST_SOURCE_DIR, 0);
    setenv("DEVODI2_REALWORLD_DIR", DEVODI2_TEST_REALWORLD_DIR, 0);
    // For the programs the tests start.
    setenv("LSAN_OPTIONS", "suppressions=" DEVODI2_TEST_SOURCE_DIR "/tests/lsan.supp", 0);
    return true;
}();

}  // namespace
