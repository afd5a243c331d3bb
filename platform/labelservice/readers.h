#pragma once

// The readers behind ReadTagExport. Each takes the whole file and either fills the result
// completely or fails with one line saying why.

#include <span>
#include <string_view>

#include "platform/labelservice/tagexport.h"

namespace labelservice {

// The bytes from the first that is not white space (blank, tab, line end) on.
std::string_view SkipLeadingSpace(std::string_view bytes);
// The name of the first element of XML that starts at `start` ('<'), past the declaration, comments,
// processing instructions and white space; empty when none is found.
std::string_view RootElementName(std::string_view start);

ReadResult ReadCsv(std::string_view bytes, const ReadOptions& options);
ReadResult ReadL5x(std::string_view bytes, const ReadOptions& options);
// Parses the bytes where they lie, changing them.
ReadResult ReadL5xInPlace(std::span<char> bytes, const ReadOptions& options);
ReadResult ReadL5k(std::string_view bytes, const ReadOptions& options);
// PLCopen XML projects (plcopen_reader.cpp) and TwinCAT symbol files (tpy_reader.cpp).
ReadResult ReadPlcopen(std::string_view bytes, const ReadOptions& options);
ReadResult ReadPlcopenInPlace(std::span<char> bytes, const ReadOptions& options);
ReadResult ReadTpy(std::string_view bytes, const ReadOptions& options);
ReadResult ReadTpyInPlace(std::span<char> bytes, const ReadOptions& options);

}  // namespace labelservice
