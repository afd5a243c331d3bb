#pragma once

#include <span>
#include <string>
#include <vector>

namespace tagctl {

using Args = std::vector<std::string>;  // the arguments after the command name

struct Command {
    const char* name;
    const char* usage;  // one line: the arguments, then what the command does
    int (*run)(const Args& args);
};

// Each group lives in its own file.
std::span<const Command> ImportCommands();
std::span<const Command> TagFileCommands();
std::span<const Command> ProjectCommands();

// Prints "tagctl: message" on stderr; returns the exit code 1 for convenience.
int Fail(const std::string& message);

// Finds "--name value" in args; removes both and returns the value, or nothing.
bool TakeOption(Args& args, const std::string& name, std::string& value);
bool TakeFlag(Args& args, const std::string& name);

}  // namespace tagctl
