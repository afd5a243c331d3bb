/*
 * Reads and writes the project file as "key = value" lines. Parsing sends each key to the version
 * check, the channel PLC type or the package's keyed assignment on a fresh Project, then makes
 * relative source paths absolute and moves the result into the caller's project. Formatting writes
 * the version, each channel with a PLC and every tag-list entry in key order, turning paths inside
 * the folder back into relative ones, and hands over the text only when every value could be
 * written. The file functions take the folder from the file's own path.
 */
#include "platform/vxcore/projectfile.h"

#include <charconv>
#include <cstdint>
#include <span>

#include "platform/fileapi/filereplace.h"
#include "platform/fileapi/wholefile.h"
#include "platform/text/ascii.h"
#include "platform/text/backslashescapes.h"
#include "platform/text/text.h"
#include "platform/vxcore/keyedfields.h"

namespace vxcore {
namespace {

constexpr std::string_view kHeader =
    "# VxCore project file: one \"key = value\" per line; '#' starts a comment line.\n";
constexpr std::string_view kVersionKey = "Project.Version";
constexpr std::string_view kChannelPrefix = "Channel.";
constexpr std::string_view kPlcTypeField = "PlcType";
// A project's lists take a few hundred bytes each: room for far more than 200,000 of them.
const fileapi::ReadRule kProjectRule{"project file", 256u << 20};

// Only spaces and tabs are trimmed, around keys and when spotting blank or comment lines.
constexpr std::string_view kSpace = " \t";

// A relative file name is made absolute against the current directory first, so "p.vx" still
// yields a folder; lexically_normal removes "." and ".." parts.
std::filesystem::path ProjectFolder(const std::filesystem::path& file) {
    return std::filesystem::absolute(file).parent_path().lexically_normal();
}

// Paths are handled as wide text converted from their bytes (text::PathFromBytes), never through the
// locale.
std::wstring FolderPrefix(const std::filesystem::path& folder) {
    std::wstring prefix = text::PathFromBytes(folder.native());
    // The trailing '/' limits prefix matches to whole folder names: folder "/p" gives "/p/", which
    // "/p2/a.csv" does not start with.
    if (!prefix.empty() && prefix.back() != L'/') prefix += L'/';
    return prefix;
}

Status AssignChannelField(Project& project, std::string_view key, std::string_view value) {
    // For "Channel.2.PlcType", rest is "2.PlcType", index "2" and field "PlcType"; a key without a
    // second dot gets an empty field and fails as unknown.
    const std::string_view rest = key.substr(kChannelPrefix.size());
    const auto dot = rest.find('.');
    const std::string_view index = rest.substr(0, dot);
    const std::string_view field = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    // Exactly one digit below '0' + 4 is accepted, so "02" and "4" fail.
    if (index.size() != 1 || index[0] < '0' || index[0] >= '0' + kChannelCount) {
        return Status::Fail("channel index must be 0 to 3, not '" + std::string(index) + "'");
    }
    if (field != kPlcTypeField) return Status::Fail("unknown assignable field: " + std::string(field));
    int type = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), type);
    // from_chars refuses blanks, a '+' sign and numbers outside int range; the end check refuses
    // trailing text such as "1 " or "1x".
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
        return Status::Fail("PlcType: not a number: '" + std::string(value) + "'");
    }
    if (!project.SetPlcType(index[0] - '0', type)) {
        return Status::Fail("unknown PLC type " + std::to_string(type));
    }
    return Status::Ok();
}

Status AssignLine(Project& project, std::string_view key, std::string_view value) {
    if (key == kVersionKey) {
        // The value is compared as text, so "01" or "1" followed by a blank is refused.
        if (value != std::to_string(kProjectFileVersion)) {
            return Status::Fail("project file version '" + std::string(value) +
                                "' is not supported (this program reads version " +
                                std::to_string(kProjectFileVersion) + ")");
        }
        return Status::Ok();
    }
    if (key.starts_with(kChannelPrefix)) return AssignChannelField(project, key, value);
    return AssignPackageField(project.Package(), key, value);
}

template <typename Entries>
void ResolveRelativePaths(Entries& entries, const std::wstring& folderPrefix) {
    for (auto& [key, entry] : entries) {
        // Empty paths stay empty and paths starting with '/' count as absolute; with prefix
        // "/home/p/", "csv/a.csv" becomes "/home/p/csv/a.csv".
        if (!entry.CSVFilePath.empty() && entry.CSVFilePath.front() != L'/') {
            entry.CSVFilePath = folderPrefix + entry.CSVFilePath;
        }
    }
}

// The path as written: relative when it lies inside the folder. Fails for a path that cannot stand on one
// line.
Status PathValue(const std::wstring& path, const std::wstring& folderPrefix, std::int32_t key,
                 std::string& out) {
    // The view is given length 3 so the zero character is part of the set; a line break would
    // split the assignment into two lines on reading.
    if (path.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring::npos) {
        return Status::Fail("the source path of tag list " + std::to_string(key) +
                            " contains a line break or a zero character and cannot be saved");
    }
    std::wstring_view written = path;
    // Only a path strictly longer than the prefix is shortened: with prefix "/p/", "/p/a.csv" is
    // written "a.csv", while a path outside the folder stays absolute.
    if (!folderPrefix.empty() && written.size() > folderPrefix.size() && written.starts_with(folderPrefix)) {
        written.remove_prefix(folderPrefix.size());
    }
    out = text::PathToBytes(written);
    return Status::Ok();
}

void AppendLine(std::string& text, std::string_view map, std::int32_t key, std::string_view field,
                std::string_view value) {
    // Produces lines such as "TagList2.7.PlcID = 3"; the single space after '=' is the one the
    // reader drops, so a value's own leading blanks survive.
    text.append(map).append(".").append(std::to_string(key)).append(".").append(field).append(" = ");
    text.append(value).append("\n");
}

template <typename Entry>
Status AppendCommonFields(std::string& text, std::string_view map, std::int32_t key, const Entry& entry,
                          const std::wstring& folderPrefix) {
    std::string path;
    if (Status status = PathValue(entry.CSVFilePath, folderPrefix, key, path); !status) return status;
    AppendLine(text, map, key, "PlcID", std::to_string(entry.PlcID));
    // Names are escaped after UTF-8 encoding so line breaks and backslashes stay on one line and
    // the reader decodes them back to the same name.
    AppendLine(text, map, key, "Name", text::EscapeBackslashes(text::ToUtf8(entry.Name)));
    AppendLine(text, map, key, "CSVFilePath", path);
    return Status::Ok();
}

}  // namespace

Status ParseProjectText(std::string_view text, const std::filesystem::path& folder,
                        std::string_view sourceName, Project& project) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Lines go into a fresh project so a failing line leaves the caller's project untouched.
    Project loaded;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Every line counts toward the number in messages, blank and comment lines included; a
        // final line break starts no further line because the loop ends on empty text.
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Drops the CR of a CRLF line end; a CR elsewhere stays in the value.
        if (line.ends_with('\r')) line.remove_suffix(1);

        const std::string_view content = text::Trim(line, kSpace);
        if (content.empty() || content.front() == '#') continue;
        const auto where = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": ";
        // The first '=' splits the line, so values may themselves contain '='.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) return Status::Fail(where + "expected \"key = value\"");
        const std::string_view key = text::Trim(line.substr(0, equals), kSpace);
        if (key.empty()) return Status::Fail(where + "missing key before '='");
        std::string_view value = line.substr(equals + 1);
        // Only one space is dropped; a tab or further spaces stay part of the value.
        if (value.starts_with(' ')) value.remove_prefix(1);
        if (Status status = AssignLine(loaded, key, value); !status)
            return Status::Fail(where + status.error);
    }
    // Resolving after every line is read means a CSVFilePath line needs no particular place in the
    // file.
    if (!folder.empty()) {
        const std::wstring prefix = FolderPrefix(folder);
        ResolveRelativePaths(loaded.Package().tagList2, prefix);
        ResolveRelativePaths(loaded.Package().tagList, prefix);
    }
    project = std::move(loaded);
    return Status::Ok();
}

Status FormatProjectText(const Project& project, const std::filesystem::path& folder, std::string& text) {
    const std::wstring prefix = folder.empty() ? std::wstring() : FolderPrefix(folder);
    std::string out(kHeader);
    out.append(kVersionKey).append(" = ").append(std::to_string(kProjectFileVersion)).append("\n");
    // Channels without a PLC are left out; reading treats an absent channel as one without PLC.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const int type = project.PlcTypeOf(channel);
        if (type == 0) continue;
        out.append(kChannelPrefix).append(std::to_string(channel)).append(".").append(kPlcTypeField);
        out.append(" = ").append(std::to_string(type)).append("\n");
    }
    // std::map visits keys in ascending order, so the same project formats to the same text.
    for (const auto& [key, entry] : project.Package().tagList2) {
        if (Status status = AppendCommonFields(out, kTagList2Key, key, entry, prefix); !status) return status;
        AppendLine(out, kTagList2Key, key, "Channel", std::to_string(entry.Channel));
        AppendLine(out, kTagList2Key, key, "Segment", FormatSegmentValue(entry.Segment));
    }
    for (const auto& [key, entry] : project.Package().tagList) {
        if (Status status = AppendCommonFields(out, kTagListKey, key, entry, prefix); !status) return status;
    }
    text = std::move(out);
    return Status::Ok();
}

Status LoadProjectFile(const std::filesystem::path& file, Project& project) {
    fileapi::WholeFile bytes;
    // The rule caps the read at 256 MiB and names the file kind in the refusal line.
    const fileapi::WholeFileResult read = fileapi::ReadWholeFile(file.string(), kProjectRule, bytes);
    if (!read) return Status::Fail(fileapi::RefusalLine(file.string(), kProjectRule, read));
    // Relative paths resolve against the folder of the file's absolute path, and the file name
    // becomes the source name in error messages.
    return ParseProjectText(bytes.View(), ProjectFolder(file), file.string(), project);
}

Status FormatProjectFile(const Project& project, const std::filesystem::path& file, std::string& text) {
    if (Status status = FormatProjectText(project, ProjectFolder(file), text); !status) {
        return Status::Fail(file.string() + ": " + status.error);
    }
    return Status::Ok();
}

Status SaveProjectFile(const Project& project, const std::filesystem::path& file) {
    std::string text;
    if (Status status = FormatProjectFile(project, file, text); !status) return status;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    const fileapi::FileReplaceResult written =
        fileapi::ReplaceFile(text::PathFromBytes(file.native()), bytes);
    if (!written) return Status::Fail(file.string() + ": " + written.Description());
    return Status::Ok();
}

}  // namespace vxcore
