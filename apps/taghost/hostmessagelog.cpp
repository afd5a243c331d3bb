/*
 * Holds the host's help topics, one per dialog help context, and a log of the messages the
 * library's dialogs send. Receive answers each message and appends it with its answer, in arrival
 * order and without merging repeats. FindHelpTopic is shared by Receive and DescribeMessage, so
 * the answer that is logged and the topic named in the description come from the same lookup.
 * Count and DescribeMessage only read what Receive stored.
 */
#include "apps/taghost/hostmessagelog.h"

#include <algorithm>

#include "devodi2/hostmessage.h"

namespace taghost {

namespace {

// FindHelpTopic returns the first entry whose context matches, so a context listed twice would
// hide its later entry.
constexpr HelpTopic kHelpTopics[] = {
    {devodi2::kHelpContextTagBrowser, "Tag browser",
     "Pick one tag of the channel's tag lists. Choose a list on the left; its tags appear in the grid, "
     "arrays with one row per element. Search by name, type or comment. For an INT tag you may pick a "
     "bit (0 to 15). OK returns the tag; double-clicking a tag row does the same."},
    {devodi2::kHelpContextTagManager, "Tag manager",
     "Each row is a tag list: the tags imported from one PLC tag export file (L5K, L5X or CSV) for one "
     "channel and route. Add imports a new list, Edit changes the selected one, Delete and Delete All "
     "remove lists. Red rows have a missing or changed source file, or were changed here; OK keeps the "
     "changes, Cancel forgets them."},
    {devodi2::kHelpContextAddTagList, "Add a tag list",
     "Name the list, choose the tag export file (Browse), the channel of the PLC and its route (segment). "
     "The tags are loaded from the file when the tag manager is closed with OK and the tags are updated."},
    {devodi2::kHelpContextChangeTagList, "Change a tag list",
     "Change the channel, the route (segment) or the source file of a list; its name stays. A list "
     "with a new channel, route or file is loaded again from its source."},
};

// Only the two known message numbers get a name. Any other number is described as "unknown
// message" and still keeps its raw parameters in the text.
const char* MessageName(int message) {
    switch (message) {
        case devodi2::kHostMessageTagListsChanged:
            return "tag lists changed";
        case devodi2::kHostMessageHelp:
            return "help request";
        default:
            return "unknown message";
    }
}

}  // namespace

const HelpTopic* FindHelpTopic(int context) {
    const auto it = std::find_if(std::begin(kHelpTopics), std::end(kHelpTopics),
                                 [context](const HelpTopic& topic) { return topic.context == context; });
    // The pointer points into the static table, so it stays valid for the whole run.
    return it != std::end(kHelpTopics) ? &*it : nullptr;
}

std::string DescribeMessage(const ReceivedMessage& m) {
    std::string text = std::to_string(m.message) + " " + MessageName(m.message);
    // A help message whose wParam is not the help command falls to the generic branch and shows
    // both raw parameters, e.g. "(5, 13)".
    if (m.message == devodi2::kHostMessageHelp && m.wParam == devodi2::kHelpCommand) {
        text += ", context " + std::to_string(m.lParam);
        // The title is added only when the context has a topic. A context such as 13 with no topic
        // gives ", context 13: answered 0".
        if (const HelpTopic* topic = FindHelpTopic(static_cast<int>(m.lParam))) {
            text += std::string(" (") + topic->title + ")";
        }
    } else {
        text += " (" + std::to_string(m.wParam) + ", " + std::to_string(m.lParam) + ")";
    }
    return text + ": answered " + std::to_string(m.answer);
}

std::intptr_t HostMessageLog::Receive(int message, std::uintptr_t wParam, std::intptr_t lParam) {
    std::intptr_t answer = 0;
    // The same test as DescribeMessage's help branch plus a known topic, so the answer is 1
    // exactly when the description names a title.
    if (message == devodi2::kHostMessageHelp && wParam == devodi2::kHelpCommand &&
        FindHelpTopic(static_cast<int>(lParam)) != nullptr) {
        answer = 1;
    }
    // Every message is kept, including those answered 0.
    messages_.push_back({message, wParam, lParam, answer});
    return answer;
}

int HostMessageLog::Count(int message) const {
    return static_cast<int>(
        std::count_if(messages_.begin(), messages_.end(),
                      [message](const ReceivedMessage& m) { return m.message == message; }));
}

}  // namespace taghost
