// Compiled into every test program: the environment the tests expect, unless the caller set it.
// (Qt runs headless; tests find the programs, the sources and the real-world exports.)

#include <sys/stat.h>

#include <cstdlib>

// Leaks inside the system libraries that Qt loads are not ours; the same list as tests/lsan.supp,
// built in so that a test program run by hand needs no options.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\n";
}

namespace {

const bool kEnvironmentReady = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::mkdir(DEVODI2_TEST_RUNTIME_DIR, 0700);
    setenv("XDG_RUNTIME_DIR", DEVODI2_TEST_RUNTIME_DIR, 0);
    setenv("DEVODI2_BIN_DIR", DEVODI2_TEST_BIN_DIR, 0);
    setenv("DEVODI2_SOURCE_DIR", DEVODI2_TEST_SOURCE_DIR, 0);
    setenv("DEVODI2_REALWORLD_DIR", DEVODI2_TEST_REALWORLD_DIR, 0);
    // For the programs the tests start.
    setenv("LSAN_OPTIONS", "suppressions=" DEVODI2_TEST_SOURCE_DIR "/tests/lsan.supp", 0);
    return true;
}();

}  // namespace
