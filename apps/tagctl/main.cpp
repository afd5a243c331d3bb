// tagctl: tag lists, tag exports and tag data files from the command line.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "apps/tagctl/allocatortuning.h"
#include "apps/tagctl/commands.h"
#include "apps/tagctl/terminaltext.h"

namespace tagctl {

int Fail(const std::string& message) {
    std::cerr << "tagctl: " << TerminalText(message) << '\n';
    return 1;
}

namespace {

constexpr int kUsageError = 2;

const std::span<const Command> kGroups[] = {ImportCommands(), TagFileCommands(), ProjectCommands()};

const Command* FindCommand(const std::string& name) {
    for (const auto& group : kGroups) {
        for (const Command& c : group) {
            if (name == c.name) return &c;
        }
    }
    return nullptr;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: tagctl COMMAND [ARGS]\n"
                 "       tagctl help [COMMAND]   (or tagctl COMMAND --help)\n"
                 "       tagctl --version\n\ncommands:\n");
    for (const auto& group : kGroups) {
        for (const Command& c : group) std::fprintf(out, "  %s %s  %s\n", c.name, c.synopsis, c.summary);
    }
}

void PrintCommandHelp(const Command& c) {
    std::printf("usage: tagctl %s %s\n\n%s\n", c.name, c.synopsis, c.summary);
    std::size_t width = std::strlen("--help");
    for (const Option& o : c.options) {
        width = std::max(width, std::strlen(o.name) + (o.value != nullptr ? std::strlen(o.value) + 1 : 0));
    }
    std::printf("\noptions:\n");
    for (const Option& o : c.options) {
        const std::string shown =
            std::string(o.name) + (o.value != nullptr ? std::string(" ") + o.value : "");
        std::printf("  %-*s  %s\n", static_cast<int>(width), shown.c_str(), o.help);
    }
    std::printf("  %-*s  %s\n", static_cast<int>(width), "--help", "show this help");
}

// Whether --help or -h stands among the arguments (before a "--").
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

int Help(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintUsage(stdout);
        return 0;
    }
    const Command* command = FindCommand(args[0]);
    if (command == nullptr || args.size() > 1) {
        Fail(command == nullptr ? "unknown command '" + args[0] + "' (see tagctl help)"
                                : "usage: tagctl help [COMMAND]");
        return kUsageError;
    }
    PrintCommandHelp(*command);
    return 0;
}

}  // namespace
}  // namespace tagctl

int main(int argc, char** argv) {
    using namespace tagctl;
    RestartWithAllocatorTuning(argv);
    if (argc < 2) {
        PrintUsage(stderr);
        return kUsageError;
    }
    const std::string name = argv[1];
    const std::vector<std::string> rest(argv + 2, argv + argc);
    if (name == "help" || name == "--help" || name == "-h") return Help(rest);
    if (name == "--version") {
        std::printf("tagctl %s\n", DEVODI2_VERSION);
        return 0;
    }
    const Command* command = FindCommand(name);
    if (command == nullptr) {
        Fail((name.starts_with("-") ? "unknown option '" : "unknown command '") + name +
             "' (see tagctl help)");
        return kUsageError;
    }
    if (AsksForHelp(rest)) {
        PrintCommandHelp(*command);
        return 0;
    }
    std::string error;
    const std::optional<Arguments> args = ParseArguments(*command, rest, error);
    if (!args) {
        Fail(error);
        return kUsageError;
    }
    try {
        return command->run(*args);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
