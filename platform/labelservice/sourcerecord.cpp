// The service's record of loaded sources, kept in a small UTF-8 text file: one line per source,
// "time<TAB>channel<TAB>segment<TAB>path", segment and path with backslash escapes. A source whose
// last load failed adds "#failed<TAB>time<TAB>channel<TAB>segment<TAB>path<TAB>reason": a comment to
// readers that know only the first form, so their records stay as they were.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "platform/fileapi/fileapi.h"
#include "platform/fileapi/filereplace.h"
#include "platform/fileapi/wholefile.h"
#include "platform/labelservice/labelservice.h"
#include "platform/text/backslashescapes.h"
#include "platform/text/text.h"

namespace {

constexpr std::string_view kHeader = "# DevOdi2 label service source record v1";
constexpr std::string_view kFailurePrefix = "#failed\t";

// The header comes first: an empty or foreign file is not an empty record.
const char* CheckHeader(std::string_view first) {
    return first == kHeader ? nullptr : "not a label service source record";
}

// A line per source of a few hundred bytes: room for a million sources.
const fileapi::ReadRule kRecordRule{"source record", 1ULL << 30, kHeader.size(), CheckHeader};

// Paths are kept as their bytes (text::PathToBytes), so a path that is not UTF-8 still names its file.

bool IsNumber(const std::string& field, bool mayBeNegative) {
    const std::size_t start = mayBeNegative && field.starts_with('-') ? 1 : 0;
    return field.size() > start && field.find_first_not_of("0123456789", start) == std::string::npos;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace

// "time<TAB>channel<TAB>segment<TAB>path<TAB>reason" of a failure line; nothing when it is damaged.
std::optional<std::pair<CVIROdozovAzaza::SourceKey, CVIROdozovAzaza::ReadFailure>>
CVIROdozovAzaza::ParseFailure(const std::string& fields) {
    const auto parts = SplitTabs(fields);
    if (parts.size() != 5 || !IsNumber(parts[0], false) || !IsNumber(parts[1], true)) return std::nullopt;
    const auto segment = text::UnescapeBackslashes(parts[2]);
    const auto path = text::UnescapeBackslashes(parts[3]);
    auto reason = text::UnescapeBackslashes(parts[4]);
    if (!segment || !path || !reason) return std::nullopt;
    try {
        const SourceKey key{std::stoi(parts[1]), text::FromUtf8(*segment), text::PathFromBytes(*path)};
        return std::pair{key, ReadFailure{std::stoull(parts[0]), std::move(*reason)}};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string CVIROdozovAzaza::SourceRecordText() const {
    std::ostringstream out;
    out << kHeader << '\n';
    for (const auto& [key, time] : record_) {
        const auto& [channel, segment, path] = key;
        out << time << '\t' << channel << '\t' << text::EscapeBackslashes(text::ToUtf8(segment)) << '\t'
            << text::EscapeBackslashes(text::PathToBytes(path)) << '\n';
    }
    for (const auto& [key, failure] : failures_) {
        const auto& [channel, segment, path] = key;
        out << kFailurePrefix << failure.fileTime << '\t' << channel << '\t'
            << text::EscapeBackslashes(text::ToUtf8(segment)) << '\t'
            << text::EscapeBackslashes(text::PathToBytes(path)) << '\t'
            << text::EscapeBackslashes(failure.reason) << '\n';
    }
    return out.str();
}

bool CVIROdozovAzaza::SaveSourceRecord(const std::wstring& file, std::string& error) const {
    const std::string bytes = SourceRecordText();
    const fileapi::FileReplaceResult written = fileapi::ReplaceFile(
        file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!written) {
        error = fileapi::NativePath(file) + ": " + written.Description();
        return false;
    }
    return true;
}

bool CVIROdozovAzaza::LoadSourceRecord(const std::wstring& file, std::string& error) {
    const std::string native = fileapi::NativePath(file);
    fileapi::WholeFile content;
    const fileapi::WholeFileResult read = fileapi::ReadWholeFile(native, kRecordRule, content);
    if (!read) {
        error = fileapi::RefusalLine(native, kRecordRule, read);
        return false;
    }
    decltype(record_) loaded;
    decltype(failures_) failed;
    std::string_view rest = content.View();
    std::string line;
    // The next line without its line end; false at the end of the file.
    const auto nextLine = [&rest, &line] {
        if (rest.empty()) return false;
        const auto end = rest.find('\n');
        line.assign(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        return true;
    };
    if (!nextLine() || (line.ends_with('\r') ? line.substr(0, line.size() - 1) : line) != kHeader) {
        error = native + ": not a label service source record";
        return false;
    }
    int lineNumber = 1;
    while (nextLine()) {
        ++lineNumber;
        if (line.ends_with('\r')) line.pop_back();
        if (line.starts_with(kFailurePrefix)) {
            // Only a note: one that cannot be read is left out rather than refusing the record.
            if (auto failure = ParseFailure(line.substr(kFailurePrefix.size())))
                failed.insert(std::move(*failure));
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        const auto fields = SplitTabs(line);
        std::optional<std::string> segment;
        std::optional<std::string> path;
        std::uint64_t time = 0;
        int channel = 0;
        bool ok = fields.size() == 4 && IsNumber(fields[0], false) && IsNumber(fields[1], true) &&
                  (segment = text::UnescapeBackslashes(fields[2])) &&
                  (path = text::UnescapeBackslashes(fields[3]));
        if (ok) {
            try {
                std::size_t used = 0;
                time = std::stoull(fields[0], &used);
                ok = used == fields[0].size();
                channel = std::stoi(fields[1], &used);
                ok = ok && used == fields[1].size();
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (!ok) {
            error = native + ":" + std::to_string(lineNumber) + ": not a source record line";
            return false;
        }
        loaded[{channel, text::FromUtf8(*segment), text::PathFromBytes(*path)}] = time;
    }
    record_ = std::move(loaded);
    failures_ = std::move(failed);
    return true;
}

void CVIROdozovAzaza::RenameRecordedSources(const std::function<void(std::wstring& path)>& rename) {
    const auto renamed = [&rename](const auto& records) {
        std::remove_cvref_t<decltype(records)> moved;
        for (const auto& [key, value] : records) {
            SourceKey to = key;
            rename(std::get<2>(to));
            moved[to] = value;
        }
        return moved;
    };
    record_ = renamed(record_);
    failures_ = renamed(failures_);
}
