/*
 * Chooses the reader for a tag export and hands it the whole file, then checks what was read
 * against the limits of a tag list and a tag data file. DetectFormat goes by the root element of
 * an XML start first, then by the file name's extension, then by the first bytes. ReadTagExport
 * and ReadTagExportInPlace refuse a blank file, set a text limit from the file size when none was
 * given, and call the matching reader. ListTextExcess and LabelTextTooLong return an empty string
 * when the labels fit, else one line saying why not.
 */
#include "platform/labelservice/tagexport.h"

#include "platform/labelservice/readers.h"
#include "platform/labelservice/text_decoding.h"
#include "platform/text/tagtext.h"
#include "platform/text/text.h"

namespace labelservice {
namespace {

// Only ASCII A to Z are lowered, after the last dot: "Tags.L5X" gives "l5x", while "Tags" and
// "Tags." both give an empty extension.
std::wstring LowerExtension(std::wstring_view fileName) {
    const auto dot = fileName.rfind(L'.');
    if (dot == std::wstring_view::npos) return {};
    std::wstring extension(fileName.substr(dot + 1));
    for (wchar_t& c : extension) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return extension;
}

// Drops a namespace prefix up to the last colon, so "tc6:project" compares as "project".
std::string_view WithoutPrefix(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

std::string_view SkipLeadingSpace(std::string_view bytes) {
    const auto first = bytes.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view{} : bytes.substr(first);
}

// Each pass skips one comment or processing instruction and the white space after it, so "<?xml
// ...?>\n<!-- x -->\n<RSLogix5000Content ...>" gives "RSLogix5000Content". An unclosed one, or
// bytes that run out or stop starting with '<', give an empty name.
std::string_view RootElementName(std::string_view start) {
    std::size_t at = 0;
    while (at < start.size() && start[at] == '<') {
        if (start.compare(at, 4, "<!--") == 0) {
            const auto end = start.find("-->", at + 4);
            if (end == std::string_view::npos) return {};
            at = end + 3;
        } else if (start.compare(at, 2, "<?") == 0) {
            const auto end = start.find("?>", at + 2);
            if (end == std::string_view::npos) return {};
            at = end + 2;
        } else if (at + 1 < start.size() && start[at + 1] == '!') {
            return {};  // a document type declaration: the readers refuse it
        } else {
            // The name ends at white space, '/', '>' or the end of the bytes: "<project
            // xmlns=...>" gives "project" and "<a/>" gives "a".
            const auto end = start.find_first_of(" \t\r\n/>", at + 1);
            return start.substr(at + 1, (end == std::string_view::npos ? start.size() : end) - at - 1);
        }
        at = start.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos) return {};
    }
    return {};
}

ExportFormat DetectFormat(std::wstring_view fileName, std::string_view bytes) {
    const std::string_view start = SkipLeadingSpace(StripUtf8Bom(bytes));
    // The root element outranks the extension, so an L5X file saved with a .xml name is still read
    // as L5X.
    if (start.starts_with("<")) {
        const std::string_view root = RootElementName(start);
        if (root == "RSLogix5000Content") return ExportFormat::l5x;
        if (WithoutPrefix(root) == "project") return ExportFormat::plcopen;
        if (root == "PlcProjectInfo") return ExportFormat::tpy;
    }
    const std::wstring extension = LowerExtension(fileName);
    if (extension == L"l5x") return ExportFormat::l5x;
    if (extension == L"l5k") return ExportFormat::l5k;
    if (extension == L"csv") return ExportFormat::csv;
    if (extension == L"tpy") return ExportFormat::tpy;
    if (extension == L"xml") return ExportFormat::plcopen;
    // With no known extension, any XML start goes to the L5X reader and anything not starting like
    // L5K goes to the CSV reader.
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
    // Zero means no limit was given; the default is 2 × fileBytes + 32 MiB, so a 1,000,000-byte
    // file gets 2,000,000 + 33,554,432 = 35,554,432 characters.
    if (options.maxTextChars == 0) options.maxTextChars = LabelTextLimit(fileBytes);
    return options;
}

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // Commas go in from the right: "1234567" gets one before index 4 ("1234,567"), then before
    // index 1 ("1,234,567"), and the loop stops at 1.
    for (auto at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

}  // namespace

std::string ListTextExcess(std::uint64_t chars, std::size_t tags) {
    const std::uint64_t limit = ListTextLimit(tags);
    if (chars <= limit) return {};
    return "the tags' names and comments add up to " + Grouped(chars) +
           " characters, more than a tag list holds (" + std::to_string(kListTextCharsPerTag) +
           " a tag on average, at least " + Grouped(kListTextCharsMinimum) + ": here " + Grouped(limit) + ")";
}

namespace {

// The start of a name, for a message.
std::string Shortened(std::string_view stored) {
    constexpr std::size_t kShown = 40;
    const std::wstring name = devodi2::TagTextToWide(stored);
    return name.size() <= kShown ? text::ToUtf8(name) : text::ToUtf8(name.substr(0, kShown)) + "...";
}

}  // namespace

std::string LabelTextTooLong(const LabelBatch& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string_view name = labels.NameText(i);
        const std::string_view comment = labels.CommentText(i);
        // A text has no more units than bytes.
        if (name.size() <= kMaxLabelTextUnits && comment.size() <= kMaxLabelTextUnits) continue;
        // Units are counted only when a byte size passed the limit, so most labels skip the
        // decoding.
        const std::size_t nameUnits = devodi2::TagTextUtf16Units(name);
        const std::size_t commentUnits = devodi2::TagTextUtf16Units(comment);
        if (nameUnits <= kMaxLabelTextUnits && commentUnits <= kMaxLabelTextUnits) continue;
        // Only the first tag over the limit is reported, and its name when both name and comment
        // are too long.
        const std::string what =
            nameUnits > kMaxLabelTextUnits
                ? "the name of tag " + Shortened(name) + " is " + Grouped(nameUnits)
                : "the comment of tag " + Shortened(name) + " is " + Grouped(commentUnits);
        return what + " UTF-16 code units long, more than a tag data file holds (" +
               Grouped(kMaxLabelTextUnits) + ")";
    }
    return {};
}

std::vector<Label> DecodeLabels(const LabelBatch& labels) {
    std::vector<Label> decoded(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        decoded[i].name = devodi2::TagTextToWide(labels.NameText(i));
        decoded[i].dataType = labels.DataType(i);
        decoded[i].dimensions = labels.Dimensions(i);
        decoded[i].comment = devodi2::TagTextToWide(labels.CommentText(i));
    }
    return decoded;
}

std::uint64_t LabelTextLimit(std::size_t fileBytes) {
    return std::uint64_t{2} * fileBytes + (std::uint64_t{32} << 20);
}

ReadResult ReadTagExportInPlace(std::span<char> bytes, ExportFormat format, const ReadOptions& given) {
    // The CSV and L5K readers take a view, so they go through ReadTagExport and the bytes stay
    // unchanged.
    if (format == ExportFormat::csv || format == ExportFormat::l5k)
        return ReadTagExport({bytes.data(), bytes.size()}, format, given);
    ReadResult result;
    // Blankness is checked before any in-place reader changes the bytes.
    if (IsBlank({bytes.data(), bytes.size()}, result)) return result;
    const ReadOptions options = WithTextLimit(given, bytes.size());
    if (format == ExportFormat::plcopen) return ReadPlcopenInPlace(bytes, options);
    if (format == ExportFormat::tpy) return ReadTpyInPlace(bytes, options);
    // Every format left here is L5X.
    return ReadL5xInPlace(bytes, options);
}

ReadResult ReadTagExport(std::string_view bytes, ExportFormat format, const ReadOptions& given) {
    // The result lives only in this if; a blank file returns it with its error set.
    if (ReadResult empty; IsBlank(bytes, empty)) return empty;
    const ReadOptions options = WithTextLimit(given, bytes.size());
    switch (format) {
        case ExportFormat::l5x:
            return ReadL5x(bytes, options);
        case ExportFormat::l5k:
            return ReadL5k(bytes, options);
        case ExportFormat::plcopen:
            return ReadPlcopen(bytes, options);
        case ExportFormat::tpy:
            return ReadTpy(bytes, options);
        case ExportFormat::csv:
            // CSV leaves the switch for the call below, which a value outside the listed formats
            // also reaches.
            break;
    }
    return ReadCsv(bytes, options);
}

}  // namespace labelservice
