// tagctl pack and dump: tag data files from and to the table's JSON form.

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string_view>

#include "apps/tagctl/commands.h"
#include "apps/tagctl/tablejson.h"
#include "apps/tagctl/tablejsonreader.h"
#include "apps/tagctl/tagprint.h"
#include "apps/tagctl/terminaltext.h"
#include "platform/fileapi/wholefile.h"
#include "platform/labelservice/tagexport.h"
#include "platform/text/text.h"
#include "registry/taglistinfotable.h"
#include "tagfile/tagdatafile.h"

namespace tagctl {
namespace {

// 100 ns ticks from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kUnixEpochInFileTime = 116444736000000000ULL;

// A table's JSON form begins with "{" (after a byte-order mark and white space, if any).
const char* CheckJsonTable(std::string_view first) {
    if (first.starts_with("\xEF\xBB\xBF")) first.remove_prefix(3);
    const auto start = first.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || first[start] == '{') return nullptr;
    return "not a table in JSON form (it does not begin with \"{\")";
}

// Far above the JSON form of any table (200,000 tags take about 30 MB).
const fileapi::ReadRule kJsonTableRule{"table in JSON form", 1ULL << 30, 256, CheckJsonTable};

int RunPack(const Arguments& args) {
    if (args.operands.size() != 2) return Fail(args.usage);
    const std::string& in = args.operands[0];
    const std::string& out = args.operands[1];
    fileapi::WholeFile text;
    const fileapi::WholeFileResult read = fileapi::ReadWholeFile(in, kJsonTableRule, text);
    if (!read) return Fail("cannot read " + fileapi::RefusalLine(in, kJsonTableRule, read));
    // Read as a stream: the memory is the table's, never that of a document of the text.
    devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
    try {
        table = ReadTableJson(text.View());
    } catch (const JsonSyntaxError& e) {
        return Fail(in + ": malformed JSON: " + e.what());
    } catch (const std::exception& e) {
        return Fail(in + ": " + e.what());
    }
    if (table.Empty()) return Fail(in + ": no tag list to write; " + out + " was not written");
    // The import's limit: a list over it would read back damaged.
    for (std::size_t i = 0; i < table.Count(); ++i) {
        const std::string excess =
            labelservice::ListTextExcess(table.Lists()[i].tags.TextChars(), table.Lists()[i].tags.size());
        if (!excess.empty()) {
            return Fail(in + ": lists[" + std::to_string(i) + "]: " + excess + "; " + out +
                        " was not written");
        }
    }
    const devodi2::TagDataWriteResult result = devodi2::WriteTagDataFile(text::PathFromBytes(out), table);
    if (result.status != devodi2::write_ok) return Fail("cannot write " + out + ": " + result.Description());
    return 0;
}

// A FILETIME as UTC date and time, or "never" for 0.
std::string TimeText(std::uint64_t fileTime) {
    if (fileTime == 0) return "never";
    if (fileTime < kUnixEpochInFileTime) return "before 1970 (" + std::to_string(fileTime) + ")";
    const auto seconds = static_cast<std::time_t>((fileTime - kUnixEpochInFileTime) / 10000000ULL);
    std::tm utc{};
    char buffer[32];
    if (gmtime_r(&seconds, &utc) == nullptr ||
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", &utc) == 0) {
        return std::to_string(fileTime);
    }
    return buffer;
}

void PrintSummary(const std::string& path, const devodi2::TagListInfoTable& table) {
    std::size_t tags = 0;
    for (const auto& list : table.Lists()) tags += list.tags.size();
    std::printf("%s: %zu tag lists, %zu tags\n", TerminalText(path).c_str(), table.Count(), tags);
    for (std::size_t i = 0; i < table.Count(); ++i) {
        const devodi2::TagListInfo& list = table.Lists()[i];
        std::printf("\nlist %zu: %s\n", i, list.name.empty() ? "(no name)" : TerminalText(list.name).c_str());
        std::printf("  channel %d, segment %s\n", list.channel,
                    list.segment.empty() ? "(none)" : TerminalText(list.segment).c_str());
        std::printf("  source  %s\n", TerminalText(text::PathToBytes(list.sourcePath)).c_str());
        std::printf("  loaded  %s\n", TimeText(list.sourceTime).c_str());
        if (list.tags.empty()) {
            std::printf("  no tags\n");
            continue;
        }
        PrintTagTable(list.tags, "  ");
    }
}

int RunDump(const Arguments& args) {
    const bool json = args.Flag("--json");
    if (args.operands.size() != 1) return Fail(args.usage);
    const std::string& in = args.operands[0];
    devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
    const devodi2::TagDataReadResult result = devodi2::ReadTagDataFile(text::PathFromBytes(in), table);
    if (!result.IsTagDataFile()) return Fail(in + ": " + result.Description());
    if (json) {
        std::cout << DumpJson(TableToJson(table)) << '\n';
    } else {
        PrintSummary(in, table);
    }
    std::cout.flush();
    // A damaged file shows what could be read, and still fails so that scripts notice.
    if (result.status == devodi2::read_damaged) return Fail(in + ": " + result.Description());
    return 0;
}

const Option kDumpOptions[] = {
    {"--json", nullptr, "print the table as JSON (the form pack reads) instead of a summary"},
};

const Command kCommands[] = {
    {"pack", "IN.json OUT", "write the table described by IN.json as the tag data file OUT", {}, RunPack},
    {"dump", "[--json] IN", "show the table stored in the tag data file IN", kDumpOptions, RunDump},
};

}  // namespace

std::span<const Command> TagFileCommands() {
    return kCommands;
}

}  // namespace tagctl
