#pragma once

// The three readers behind ReadTagExport. Each takes the whole file and either fills the result
// completely or fails with one line saying why.

#include <span>
#include <string_view>

#include "platform/labelservice/tagexport.h"

namespace labelservice {

ReadResult ReadCsv(std::string_view bytes, const ReadOptions& options);
ReadResult ReadL5x(std::string_view bytes, const ReadOptions& options);
// Parses the bytes where they lie, changing them.
ReadResult ReadL5xInPlace(std::span<char> bytes, const ReadOptions& options);
ReadResult ReadL5k(std::string_view bytes, const ReadOptions& options);

}  // namespace labelservice
