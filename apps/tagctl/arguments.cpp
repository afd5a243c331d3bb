/*
 * Implements the option lookups on Arguments and the parser that fills it from one command's
 * option table. ParseArguments walks the words left to right. Operands go to operands, and known
 * options go to options in the order given, each with its value taken from the next word when the
 * table gives it one. The lookups then scan that list, so a repeated option is kept every time and
 * Value sees the last.
 */
#include <algorithm>

#include "apps/tagctl/commands.h"

namespace tagctl {

bool Arguments::Flag(std::string_view name) const {
    return std::any_of(options.begin(), options.end(),
                       [&](const auto& option) { return option.first == name; });
}

// Scans the whole list without stopping at the first match, so "--channel 1 --channel 2" yields
// "2".
std::optional<std::string> Arguments::Value(std::string_view name) const {
    std::optional<std::string> value;
    for (const auto& [option, given] : options) {
        if (option == name) value = given;
    }
    return value;
}

std::vector<std::string> Arguments::Values(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [option, given] : options) {
        if (option == name) values.push_back(given);
    }
    return values;
}

std::optional<Arguments> ParseArguments(const Command& command, std::span<const std::string> given,
                                        std::string& error) {
    Arguments args;
    args.usage = std::string("usage: tagctl ") + command.name + " " + command.synopsis;
    bool operandsOnly = false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string& arg = given[i];
        // "-" alone is an operand, as is everything after "--".
        if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            args.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            operandsOnly = true;
            continue;
        }
        const auto option = std::find_if(command.options.begin(), command.options.end(),
                                         [&](const Option& o) { return arg == o.name; });
        if (option == command.options.end()) {
            error = std::string(command.name) + ": unknown option '" + arg + "' (see tagctl help " +
                    command.name + ")";
            return std::nullopt;
        }
        // A flag is stored with an empty value only so that Flag can find it.
        if (option->value == nullptr) {
            args.options.emplace_back(arg, std::string());
            continue;
        }
        // An option with a value is refused when it is the last word. Otherwise the next word is
        // its value even when it starts with "-": "--segment --json" gives the segment "--json".
        if (i + 1 >= given.size()) {
            error =
                std::string(command.name) + ": " + arg + " needs a value (" + arg + " " + option->value + ")";
            return std::nullopt;
        }
        args.options.emplace_back(arg, given[++i]);
    }
    return args;
}

}  // namespace tagctl
