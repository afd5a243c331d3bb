// tagctl: tag lists, tag exports and tag data files from the command line.

#include <cstdio>
#include <exception>
#include <iostream>

#include "apps/tagctl/commands.h"

namespace tagctl {

int Fail(const std::string& message) {
    std::cerr << "tagctl: " << message << '\n';
    return 1;
}

bool TakeOption(Args& args, const std::string& name, std::string& value) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == name) {
            value = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return true;
        }
    }
    return false;
}

bool TakeFlag(Args& args, const std::string& name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

namespace {

const std::span<const Command> kGroups[] = {ImportCommands(), TagFileCommands(), ProjectCommands()};

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: tagctl COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& group : kGroups) {
        for (const Command& c : group) std::fprintf(out, "  %s %s\n", c.name, c.usage);
    }
}

}  // namespace
}  // namespace tagctl

int main(int argc, char** argv) {
    using namespace tagctl;
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    Args args(argv + 2, argv + argc);
    for (const auto& group : kGroups) {
        for (const Command& c : group) {
            if (name != c.name) continue;
            try {
                return c.run(args);
            } catch (const std::exception& e) {
                return Fail(e.what());
            }
        }
    }
    Fail("unknown command '" + name + "' (see tagctl help)");
    return 2;
}
