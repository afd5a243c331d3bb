// libFuzzer target: any text through tagctl pack's reading of a table in JSON form. Text that is read
// gives a table; any other is refused with a syntax or a field error, never another failure.

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "apps/tagctl/tablejsonreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        tagctl::ReadTableJson(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        // JsonSyntaxError and field errors: what pack reports.
    }
    return 0;
}
