// libFuzzer target: any bytes through the message catalog reader. A catalog that parses keeps its
// texts; one that does not names the line of its fault.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/langmgr/messagecatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    langmgr::MessageCatalog catalog;
    const auto result = catalog.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result ? result.line != 0 : result.line == 0) std::abort();
    return 0;
}
