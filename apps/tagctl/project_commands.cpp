// tagctl project-*: tag lists kept in a project file, with the tag data file and the label service's
// source record beside it (apps/hostsession), so everything survives from one run to the next.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "apps/hostsession/addlist.h"
#include "apps/hostsession/hostsession.h"
#include "apps/hostsession/liststate.h"
#include "apps/hostsession/refresh.h"
#include "apps/hostsession/tagchanges.h"
#include "apps/tagctl/changeprint.h"
#include "apps/tagctl/commands.h"
#include "apps/tagctl/projectfilerole.h"
#include "apps/tagctl/tablejson.h"
#include "apps/tagctl/terminaltext.h"
#include "devodi2/devodi2.h"
#include "listrules/listorder.h"
#include "manager/tagmanagersession.h"
#include "platform/fileapi/fileapi.h"
#include "platform/labelservice/labelservice.h"
#include "platform/text/text.h"
#include "registry/labelcontainer.h"
#include "registry/taglistinfotable.h"
#include "tagfile/tagdatafile.h"

namespace tagctl {
namespace {

// Progress lines are for a person watching: only on a terminal, and only once the work has taken a
// second (scripts that read stderr get the failures alone).
constexpr auto kProgressAfter = std::chrono::seconds(1);
// How long a command that changes a project waits while another program holds it.
constexpr auto kLockWait = std::chrono::seconds(10);

devodi2::TagListInfoTable& Table() {
    return devodi2::GetTagListInfoTable();
}

void PrintWarnings(const hostsession::Result& result) {
    for (const std::string& warning : result.warnings)
        std::cerr << "tagctl: warning: " << TerminalText(warning) << '\n';
}

enum class Access { read_only, change };

// How long a command waits while another program holds the project: --lock-wait SECONDS (0: not at
// all, fractions allowed), else kLockWait. Nothing (after saying why) when the value is no number of
// seconds.
std::optional<std::chrono::milliseconds> LockWait(const Arguments& args) {
    const std::optional<std::string> given = args.Value("--lock-wait");
    if (!given) return std::chrono::duration_cast<std::chrono::milliseconds>(kLockWait);
    constexpr double kLongest = 24 * 60 * 60;
    try {
        std::size_t used = 0;
        const double seconds = std::stod(*given, &used);
        if (used == given->size() && seconds >= 0 && seconds <= kLongest)
            return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
    } catch (const std::exception&) {
    }
    Fail("--lock-wait takes a number of seconds from 0 to 86400, not '" + *given + "'");
    return std::nullopt;
}

// Said at once on stderr, so that nobody wonders why the command does not finish.
hostsession::ProjectLock::WaitNotice SayWaiting(std::chrono::milliseconds wait) {
    return [wait](const std::string& holder) {
        const double seconds = static_cast<double>(wait.count()) / 1000;
        std::ostringstream line;
        line << holder << "; waiting up to " << seconds << " s for it (--lock-wait SECONDS)";
        std::cerr << "tagctl: " << TerminalText(line.str()) << std::endl;
    };
}

// Opens the project; false (after printing why) when it cannot be opened. A command that changes the
// project holds its lock from before it reads until after it saved, so no other writer's change is
// lost in between.
bool OpenProject(hostsession::HostSession& session, const std::string& file, Access access,
                 const Arguments& args) {
    hostsession::OpenOptions options;
    options.readOnly = access == Access::read_only;
    if (access == Access::change) {
        const std::optional<std::chrono::milliseconds> wait = LockWait(args);
        if (!wait) return false;
        options.lockWait = *wait;
        options.lockWaiting = SayWaiting(*wait);
    }
    const hostsession::Result result = session.Open(file, options);
    if (!result) {
        Fail(result.error);
        return false;
    }
    PrintWarnings(result);
    return true;
}

// force: replace a tag data file or source record that could not be read when the project was opened.
int SaveProject(hostsession::HostSession& session, bool force) {
    hostsession::SaveOptions options;
    options.overwriteUnreadable = force;
    const hostsession::Result result = session.Save(options);
    if (!result) {
        const auto& unreadable = session.Unreadable();
        if (force || unreadable.empty()) return Fail(result.error);
        const bool journal = std::any_of(unreadable.begin(), unreadable.end(), [&](const auto& file) {
            return file.file == session.Files().journal;
        });
        return Fail(result.error +
                    (journal ? " (add --force to keep the files as they are now and drop the journal)"
                             : " (add --force to replace it)"));
    }
    PrintWarnings(result);
    return 0;
}

bool ParseNumber(const std::string& text, int& value) {
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

std::string PlcTypeKeywords() {
    std::string names;
    for (const auto& info : vxcore::KnownPlcTypes())
        names += (names.empty() ? "" : ", ") + std::string(info.keyword);
    return names;
}

// A list named by its index (as project-lists shows it) or by its name.
bool FindList(const std::string& given, std::size_t& index) {
    int number = 0;
    if (ParseNumber(given, number)) {
        if (number < 0 || static_cast<std::size_t>(number) >= Table().Count()) {
            Fail("no tag list with index " + given + " (see tagctl project-lists)");
            return false;
        }
        index = static_cast<std::size_t>(number);
        return true;
    }
    const std::wstring name = Wide(given);
    std::size_t matches = 0;
    for (std::size_t i = 0; i < Table().Count(); ++i) {
        if (Table().Lists()[i].name == name && matches++ == 0) index = i;
    }
    if (matches == 1) return true;
    Fail(matches == 0 ? "no tag list named '" + given + "'"
                      : std::to_string(matches) + " tag lists are named '" + given + "'; give the index");
    return false;
}

hostsession::ListState SourceState(std::size_t index) {
    return hostsession::ListStateOf(static_cast<std::uint32_t>(index), hostsession::LoadOutcomes());
}

// --- project-new ---------------------------------------------------------------------------------

int RunNew(const Arguments& args) {
    const bool force = args.Flag("--force");
    std::vector<std::string> plcs = args.Values("--plc");
    if (args.operands.size() != 1) return Fail(args.usage);
    const std::filesystem::path file = args.operands[0];
    if (!force && fileapi::Exists(text::PathFromBytes(file.native()))) {
        return Fail(file.string() + ": already exists (add --force to replace it)");
    }
    if (plcs.empty()) plcs.push_back("1=logix-ethernet");

    hostsession::HostSession session;
    session.New(file);
    for (const std::string& plc : plcs) {
        const auto equals = plc.find('=');
        int channel = 0;
        if (equals == std::string::npos || !ParseNumber(plc.substr(0, equals), channel) || channel < 1 ||
            channel > vxcore::kChannelCount) {
            return Fail("--plc takes CHANNEL=TYPE with a channel 1 to 4, not '" + plc + "'");
        }
        const std::string typeName = plc.substr(equals + 1);
        const vxcore::PlcTypeInfo* info = vxcore::FindPlcTypeByKeyword(typeName);
        int type = info != nullptr ? info->type : 0;
        if (info == nullptr && (!ParseNumber(typeName, type) || vxcore::FindPlcType(type) == nullptr)) {
            return Fail("unknown PLC type '" + typeName + "' (known: " + PlcTypeKeywords() + ")");
        }
        session.Project().SetPlcType(channel - 1, type);
    }
    const std::optional<std::chrono::milliseconds> wait = LockWait(args);
    if (!wait) return 1;
    if (const hostsession::Result locked = session.Lock(file, *wait, SayWaiting(*wait)); !locked)
        return Fail(locked.error);
    if (const int failed = SaveProject(session, force); failed != 0) return failed;
    std::cout << "created " << TerminalText(file.string()) << '\n';
    return 0;
}

// --- project-add ---------------------------------------------------------------------------------

// Adds a list with the import dialog's rules where the tag manager's order puts it (hostsession's
// AddTagList, which taghost uses too).
int RunAdd(const Arguments& args) {
    const std::optional<std::string> name = args.Value("--name");
    const std::string channelText = args.Value("--channel").value_or("1");
    const std::optional<std::string> segmentText = args.Value("--segment");
    const bool update = args.Flag("--update");
    const bool force = args.Flag("--force");
    if (args.operands.size() != 2) {
        return Fail(args.usage);
    }
    const std::string& given = args.operands[1];
    int channel = 0;
    if (!ParseNumber(channelText, channel) || channel < 1 || channel > vxcore::kChannelCount) {
        return Fail("--channel takes 1 to 4, not '" + channelText + "'");
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(given, ec).lexically_normal();
    hostsession::NewTagList request{
        .sourcePath = ec ? std::wstring() : text::PathFromBytes(absolute.native()),
        .name = name ? Wide(*name) : std::wstring(),
        .channel = channel,
        .segment = std::nullopt};
    if (segmentText) request.segment = Wide(*segmentText);
    // An empty --name is refused as a missing one, not replaced by the file's name.
    if (name && name->empty()) return Fail("the tag list needs a name (--name)");

    hostsession::HostSession session;
    if (!OpenProject(session, args.operands[0], Access::change, args)) return 1;
    const hostsession::AddedTagList added = hostsession::AddTagList(session.Project(), request);
    if (!added) return Fail(added.sourceRefused ? given + ": " + added.error : added.error);
    const std::uint32_t index = added.index;
    const std::wstring& listName = added.name;

    int status = 0;
    if (update && devodi2::UpdateTags(index) == 0) {
        status = Fail(Utf8(listName) + ": tags not loaded: " + devodi2::LabelService().LastError());
    }
    if (const int failed = SaveProject(session, force); failed != 0) return failed;
    std::cout << "added tag list " << index << " '" << TerminalText(listName) << "'";
    if (update && status == 0) std::cout << " with " << devodi2::GetTagCount(index) << " tags";
    std::cout << '\n';
    return status;
}

// --- project-remove ------------------------------------------------------------------------------

// Removes a list as the tag manager's Delete and OK do.
int RunRemove(const Arguments& args) {
    const bool force = args.Flag("--force");
    if (args.operands.size() != 2) return Fail(args.usage);
    hostsession::HostSession session;
    if (!OpenProject(session, args.operands[0], Access::change, args)) return 1;
    std::size_t index = 0;
    if (!FindList(args.operands[1], index)) return 1;
    const std::string name = Utf8(Table().Lists()[index].name);
    devodi2::TagManagerSession manager(Table(), L"");
    manager.RebuildRows();
    manager.DeleteSelected(static_cast<int>(index));
    manager.Commit();
    if (const int failed = SaveProject(session, force); failed != 0) return failed;
    std::cout << "removed tag list " << index << " '" << TerminalText(name) << "'\n";
    return 0;
}

// --- project-lists -------------------------------------------------------------------------------

int RunLists(const Arguments& args) {
    const bool json = args.Flag("--json");
    if (args.operands.size() != 1) return Fail(args.usage);
    hostsession::HostSession session;
    if (!OpenProject(session, args.operands[0], Access::read_only, args)) return 1;

    if (json) {
        Json channels = Json::array();
        for (int c = 0; c < vxcore::kChannelCount; ++c) {
            const int type = session.Project().PlcTypeOf(c);
            if (type != 0)
                channels.push_back(
                    Json{{"channel", c + 1}, {"plcType", type}, {"caption", hostsession::PlcCaption(type)}});
        }
        Json lists = Json::array();
        for (std::size_t i = 0; i < Table().Count(); ++i) {
            Json list = ListToJson(Table().Lists()[i]);
            list["tagCount"] = Table().Lists()[i].tags.size();
            const hostsession::ListState state = SourceState(i);
            list["source"] = hostsession::SourceStateWord(state.state);
            if (!state.reason.empty()) list["sourceReason"] = state.reason;
            lists.push_back(std::move(list));
        }
        std::cout << DumpJson(Json{{"channels", std::move(channels)}, {"lists", std::move(lists)}}) << '\n';
        return 0;
    }
    for (int c = 0; c < vxcore::kChannelCount; ++c) {
        const int type = session.Project().PlcTypeOf(c);
        if (type != 0) std::printf("channel %d: %s\n", c + 1, hostsession::PlcCaption(type).c_str());
    }
    std::size_t nameWidth = 4;
    for (const auto& list : Table().Lists()) nameWidth = std::max(nameWidth, TerminalText(list.name).size());
    std::printf("%-3s  %-*s  %-2s  %-8s  %6s  %-10s  %s\n", "#", static_cast<int>(nameWidth), "NAME", "CH",
                "SEGMENT", "TAGS", "SOURCE", "PATH");
    for (std::size_t i = 0; i < Table().Count(); ++i) {
        const devodi2::TagListInfo& list = Table().Lists()[i];
        std::printf("%-3zu  %-*s  %-2d  %-8s  %6zu  %-10s  %s\n", i, static_cast<int>(nameWidth),
                    TerminalText(list.name).c_str(), list.channel,
                    TerminalText(devodi2::SegmentColumnText(list.segment)).c_str(), list.tags.size(),
                    hostsession::SourceStateWord(SourceState(i).state),
                    TerminalText(text::PathToBytes(list.sourcePath)).c_str());
    }
    std::printf("%zu %s\n", Table().Count(), Table().Count() == 1 ? "tag list" : "tag lists");
    return 0;
}

// --- project-update ------------------------------------------------------------------------------

int RunUpdate(const Arguments& args) {
    const bool force = args.Flag("--force");
    const bool everyChange = args.Flag("--changes");
    const bool json = args.Flag("--json");
    const std::size_t given = args.operands.size();
    if (given != 1 && given != 2) return Fail(args.usage);
    hostsession::HostSession session;
    if (!OpenProject(session, args.operands[0], Access::change, args)) return 1;

    std::vector<std::size_t> chosen;
    if (given == 2) {
        std::size_t index = 0;
        if (!FindList(args.operands[1], index)) return 1;
        chosen.push_back(index);
    } else {
        for (std::size_t i = 0; i < Table().Count(); ++i) chosen.push_back(i);
    }

    const auto start = std::chrono::steady_clock::now();
    const bool watched = isatty(STDERR_FILENO) != 0;
    hostsession::LoadOutcomes outcomes;
    std::size_t updated = 0;
    std::size_t unchanged = 0;
    std::size_t failed = 0;
    Json report = Json::array();  // --json: one entry per list looked at
    for (std::size_t n = 0; n < chosen.size(); ++n) {
        const std::size_t i = chosen[n];
        const auto index = static_cast<std::uint32_t>(i);
        const std::string name = Utf8(Table().Lists()[i].name);
        Json entry{{"index", i}, {"name", name}};
        if (watched && std::chrono::steady_clock::now() - start > kProgressAfter) {
            std::cerr << "tagctl: updating " << (n + 1) << "/" << chosen.size() << ": " << TerminalText(name)
                      << '\n';
        }
        // A list named on the command line, or every list with --force, is loaded even when current.
        std::string why;
        const hostsession::RefreshOutcome outcome =
            hostsession::RefreshList(index, outcomes, given == 2 || force, why);
        if (outcome == hostsession::refresh_unchanged) {
            ++unchanged;
            entry["result"] = "unchanged";
            report.push_back(std::move(entry));
            continue;
        }
        if (outcome == hostsession::refresh_updated) {
            ++updated;
            entry["result"] = "updated";
            entry["tagCount"] = devodi2::GetTagCount(index);
            // A first load has nothing to compare with and records no change.
            if (const auto changes = hostsession::ReadTagChanges(index)) {
                if (json) {
                    entry["changes"] = ChangesJson(*changes);
                } else {
                    PrintChanges(std::cout, name, *changes, everyChange);
                }
            }
            report.push_back(std::move(entry));
            continue;
        }
        ++failed;
        entry["result"] = "failed";
        entry["error"] = why;
        report.push_back(std::move(entry));
        std::cerr << "tagctl: " << TerminalText(name) << ": tags not updated: " << TerminalText(why) << '\n';
    }
    if (const int saveFailed = SaveProject(session, force); saveFailed != 0) return saveFailed;
    if (json) {
        std::cout << DumpJson(Json{{"updated", updated},
                                   {"unchanged", unchanged},
                                   {"failed", failed},
                                   {"lists", std::move(report)}})
                  << '\n';
    } else {
        std::cout << "updated " << updated << " tag lists, " << unchanged << " unchanged, " << failed
                  << " failed\n";
    }
    return failed == 0 ? 0 : Fail(std::to_string(failed) + " tag lists could not be updated");
}

// --- project-write-tags / project-read-tags -------------------------------------------------------

std::size_t TagTotal() {
    std::size_t total = 0;
    for (const auto& list : Table().Lists()) total += list.tags.size();
    return total;
}

int RunWriteTags(const Arguments& args) {
    const std::vector<std::string>& operands = args.operands;
    const bool force = args.Flag("--force");
    if (operands.size() != 1 && operands.size() != 2) return Fail(args.usage);
    if (operands.size() == 2) {
        if (const auto match = MatchProjectFile(operands[0], operands[1])) {
            if (match->role == ProjectFileRole::tag_data) {
                return Fail(operands[1] + ": is " + ProjectFileRoleName(match->role) + " (" +
                            match->companion.string() + "); run 'tagctl project-write-tags " + operands[0] +
                            "' without FILE, which saves the project as one unit");
            }
            return Fail(operands[1] + ": is " + ProjectFileRoleName(match->role) + " (" +
                        match->companion.string() + "); tag data is not written there");
        }
    }
    hostsession::HostSession session;
    if (!OpenProject(session, operands[0], operands.size() == 2 ? Access::read_only : Access::change, args))
        return 1;
    const std::filesystem::path file =
        operands.size() == 2 ? std::filesystem::path(operands[1]) : session.Files().tagData;
    if (operands.size() == 2) {
        if (Table().Count() == 0) return Fail("the project has no tag lists; nothing written");
        const hostsession::Result result = hostsession::WriteTagData(file);
        if (!result) return Fail(result.error);
    } else if (const int failed = SaveProject(session, force); failed != 0) {
        return failed;
    }
    std::cout << "wrote " << Table().Count() << " tag lists with " << TagTotal() << " tags to "
              << TerminalText(file.string()) << '\n';
    return 0;
}

int RunReadTags(const Arguments& args) {
    const std::vector<std::string>& operands = args.operands;
    const bool force = args.Flag("--force");
    if (operands.size() != 1 && operands.size() != 2) return Fail(args.usage);
    // The project's own tag data file may be read again; its other files hold no tag data.
    if (operands.size() == 2) {
        const auto match = MatchProjectFile(operands[0], operands[1]);
        if (match && match->role != ProjectFileRole::tag_data) {
            return Fail(operands[1] + ": is " + ProjectFileRoleName(match->role) + " (" +
                        match->companion.string() + "), not a tag data file; nothing was read");
        }
    }
    hostsession::HostSession session;
    if (!OpenProject(session, operands[0], operands.size() == 2 ? Access::change : Access::read_only, args))
        return 1;
    const std::filesystem::path file =
        operands.size() == 2 ? std::filesystem::path(operands[1]) : session.Files().tagData;
    if (operands.size() == 2) {
        // The file's lists replace the table's; the project then keeps the tags of its own lists. A
        // damaged file is taken only with --force, and then the lists it could not read keep theirs.
        std::wstring problem;
        const int read =
            devodi2::TagDataFileRestoreW(text::PathFromBytes(file.native()).c_str(), force ? 1 : 0, &problem);
        if (read == 0) return Fail(file.string() + ": " + text::ToUtf8(problem));
        if (read == 3) {
            return Fail(file.string() + ": " + text::ToUtf8(problem) +
                        "; nothing was read (add --force to take the lists it could read; the others keep "
                        "their tags)");
        }
        if (read == 2) {
            std::cerr << "tagctl: warning: " << TerminalText(file.string() + ": " + text::ToUtf8(problem))
                      << "; the lists it could not read keep their tags\n";
        }
        devodi2::LoadTagListInfoTable(&session.Project());
        if (const int failed = SaveProject(session, force); failed != 0) return failed;
    } else if (!force) {
        for (const hostsession::UnreadableFile& unreadable : session.Unreadable()) {
            if (unreadable.file != file) continue;
            return Fail(file.string() + ": " + unreadable.reason +
                        " (add --force to count the tags that could be read)");
        }
    }
    std::size_t withTags = 0;
    for (const auto& list : Table().Lists()) withTags += list.tags.empty() ? 0 : 1;
    std::cout << withTags << " of " << Table().Count() << " tag lists have tags (" << TagTotal()
              << " tags) from " << TerminalText(file.string()) << '\n';
    return 0;
}

const Option kNewOptions[] = {
    {"--plc", "CHANNEL=TYPE",
     "a PLC on a channel (1 to 4); TYPE logix-ethernet, logix-serial or modbus-tcp; repeatable "
     "(default 1=logix-ethernet)"},
    {"--force", nullptr, "replace an existing file"},
    {"--lock-wait", "SECONDS",
     "how long to wait while another program has the project (default 10, 0: not at all)"},
};
const Option kAddOptions[] = {
    {"--name", "NAME", "the list's name, at most 32 characters (default: the source's file name)"},
    {"--channel", "N", "the channel of the list's PLC (default 1)"},
    {"--segment", "S", "the route to the PLC, such as 2-5 (default: the channel's default route)"},
    {"--update", nullptr, "load the tags right away"},
    {"--force", nullptr,
     "replace a tag data file or source record that could not be read when the project was opened"},
    {"--lock-wait", "SECONDS",
     "how long to wait while another program has the project (default 10, 0: not at all)"},
};
const Option kListsOptions[] = {
    {"--json", nullptr, "print the channels and lists as JSON"},
};
const Option kUpdateOptions[] = {
    {"--force", nullptr,
     "reload every list, changed or not, and replace a tag data file or source record that could not "
     "be read when the project was opened"},
    {"--changes", nullptr, "print every tag that changed, not only a line per list"},
    {"--json", nullptr, "print what was updated and every change as JSON"},
    {"--lock-wait", "SECONDS",
     "how long to wait while another program has the project (default 10, 0: not at all)"},
};
const Option kForceOnly[] = {
    {"--force", nullptr,
     "replace a tag data file or source record that could not be read when the project was opened"},
    {"--lock-wait", "SECONDS",
     "how long to wait while another program has the project (default 10, 0: not at all)"},
};

const Option kReadTagsOptions[] = {
    {"--force", nullptr,
     "take what a damaged tag data file holds whole (the lists it could not read keep their tags), and "
     "replace a tag data file or source record that could not be read when the project was opened"},
    {"--lock-wait", "SECONDS",
     "how long to wait while another program has the project (default 10, 0: not at all)"},
};

const Command kCommands[] = {
    {"project-new", "PROJECT [--plc CHANNEL=TYPE]... [--force]", "create a project", kNewOptions, RunNew},
    {"project-add", "PROJECT SOURCE [--name NAME] [--channel N] [--segment S] [--update] [--force]",
     "add a tag list", kAddOptions, RunAdd},
    {"project-remove", "PROJECT LIST [--force]", "remove a tag list (LIST: its index or its name)",
     kForceOnly, RunRemove},
    {"project-lists", "[--json] PROJECT", "show the tag lists with tag counts and source state",
     kListsOptions, RunLists},
    {"project-update", "PROJECT [LIST] [--force] [--changes] [--json]",
     "reload tags of one list, or of every list whose source changed", kUpdateOptions, RunUpdate},
    {"project-write-tags", "PROJECT [FILE] [--force]", "write the tag data file (default: PROJECT.tagdata)",
     kForceOnly, RunWriteTags},
    {"project-read-tags", "PROJECT [FILE] [--force]",
     "take the tags of the project's lists from a tag data file", kReadTagsOptions, RunReadTags},
};

}  // namespace

std::span<const Command> ProjectCommands() {
    return kCommands;
}

}  // namespace tagctl
