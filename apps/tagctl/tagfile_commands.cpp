#include "apps/tagctl/commands.h"

namespace tagctl {

std::span<const Command> TagFileCommands() { return {}; }

}  // namespace tagctl
