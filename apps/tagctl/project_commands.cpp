#include "apps/tagctl/commands.h"

namespace tagctl {

std::span<const Command> ProjectCommands() { return {}; }

}  // namespace tagctl
