// libFuzzer target: any text through the project file parser. What it reads must be written and read
// back to the same package; a refusal changes nothing.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/vxcore/projectfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vxcore::Project project;
    if (!vxcore::ParseProjectText(text, {}, "fuzz", project)) return 0;
    std::string written;
    if (!vxcore::FormatProjectText(project, {}, written)) return 0;  // a path that cannot stand on a line
    vxcore::Project again;
    if (!vxcore::ParseProjectText(written, {}, "again", again)) std::abort();
    std::string rewritten;
    if (!vxcore::FormatProjectText(again, {}, rewritten) || rewritten != written) std::abort();
    return 0;
}
