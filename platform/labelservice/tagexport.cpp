#include "platform/labelservice/tagexport.h"

#include "platform/labelservice/readers.h"
#include "platform/labelservice/text_decoding.h"

namespace labelservice {
namespace {

std::wstring LowerExtension(std::wstring_view fileName) {
    const auto dot = fileName.rfind(L'.');
    if (dot == std::wstring_view::npos) return {};
    std::wstring extension(fileName.substr(dot + 1));
    for (wchar_t& c : extension) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return extension;
}

std::string_view SkipLeadingSpace(std::string_view bytes) {
    const auto first = bytes.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view{} : bytes.substr(first);
}

}  // namespace

ExportFormat DetectFormat(std::wstring_view fileName, std::string_view bytes) {
    const std::wstring extension = LowerExtension(fileName);
    if (extension == L"l5x") return ExportFormat::l5x;
    if (extension == L"l5k") return ExportFormat::l5k;
    if (extension == L"csv") return ExportFormat::csv;
    const std::string_view start = SkipLeadingSpace(StripUtf8Bom(bytes));
    if (start.starts_with("<")) return ExportFormat::l5x;
    if (start.starts_with("(*") || start.starts_with("IE_VER") || start.starts_with("CONTROLLER")) {
        return ExportFormat::l5k;
    }
    return ExportFormat::csv;
}

namespace {

bool IsBlank(std::string_view bytes, ReadResult& result) {
    if (!SkipLeadingSpace(StripUtf8Bom(bytes)).empty()) return false;
    result.error = "the file is empty";
    return true;
}

ReadOptions WithTextLimit(const ReadOptions& given, std::size_t fileBytes) {
    ReadOptions options = given;
    if (options.maxTextChars == 0) options.maxTextChars = LabelTextLimit(fileBytes);
    return options;
}

}  // namespace

std::uint64_t LabelTextLimit(std::size_t fileBytes) {
    return std::uint64_t{2} * fileBytes + (std::uint64_t{32} << 20);
}

ReadResult ReadTagExportInPlace(std::span<char> bytes, ExportFormat format, const ReadOptions& given) {
    if (format != ExportFormat::l5x) return ReadTagExport({bytes.data(), bytes.size()}, format, given);
    ReadResult result;
    if (IsBlank({bytes.data(), bytes.size()}, result)) return result;
    return ReadL5xInPlace(bytes, WithTextLimit(given, bytes.size()));
}

ReadResult ReadTagExport(std::string_view bytes, ExportFormat format, const ReadOptions& given) {
    if (ReadResult empty; IsBlank(bytes, empty)) return empty;
    const ReadOptions options = WithTextLimit(given, bytes.size());
    switch (format) {
        case ExportFormat::l5x:
            return ReadL5x(bytes, options);
        case ExportFormat::l5k:
            return ReadL5k(bytes, options);
        case ExportFormat::csv:
            break;
    }
    return ReadCsv(bytes, options);
}

}  // namespace labelservice
