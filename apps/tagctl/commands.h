#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tagctl {

// One option of a command: "--json", or "--channel" with a value shown as "N".
struct Option {
    const char* name;
    const char* value;  // null for a flag
    const char* help;
};

// A command's arguments after main parsed them against its options: the operands in order and the
// options as given. Anything that looks like an option but is none of the command's was refused
// before the command runs; after "--" every argument is an operand.
class Arguments {
public:
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> options;  // (name, value); flags have no value
    // "usage: tagctl NAME SYNOPSIS" from the command's entry, for a command whose operands do not fit.
    std::string usage;

    bool Flag(std::string_view name) const;
    // The last value given for the option.
    std::optional<std::string> Value(std::string_view name) const;
    // Every value given for the option, in order.
    std::vector<std::string> Values(std::string_view name) const;
};

struct Command {
    const char* name;
    const char* synopsis;  // the arguments, as "tagctl NAME SYNOPSIS"
    const char* summary;   // what the command does, one line
    std::span<const Option> options;
    int (*run)(const Arguments& args);
};

// Each group lives in its own file.
std::span<const Command> ImportCommands();
std::span<const Command> TagFileCommands();
std::span<const Command> ProjectCommands();

// Prints "tagctl: message" on stderr, its controls escaped (a message may quote names and texts from
// files); returns the exit code 1 for convenience.
int Fail(const std::string& message);

// Parses the arguments after the command name. On an unknown option or an option without its value,
// returns nothing and sets error to one line saying so.
std::optional<Arguments> ParseArguments(const Command& command, std::span<const std::string> given,
                                        std::string& error);

}  // namespace tagctl
