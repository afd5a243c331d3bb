#pragma once

// The host messages the reference host received from the library's dialogs, and the help it
// shows for a dialog's help context.

#include <cstdint>
#include <string>
#include <vector>

namespace taghost {

struct HelpTopic {
    int context;
    const char* title;
    const char* text;
};

// The help of a dialog's help context, or null for a context the host does not know.
const HelpTopic* FindHelpTopic(int context);

struct ReceivedMessage {
    int message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::intptr_t answer = 0;
};

// One line for people, such as "1430 help request, context 13 (Tag manager): answered 1".
std::string DescribeMessage(const ReceivedMessage& message);

class HostMessageLog {
public:
    // Records a message and returns the answer the host gives it: 1 for a help request whose
    // context has a topic (the host shows that topic), 0 for everything else.
    std::intptr_t Receive(int message, std::uintptr_t wParam, std::intptr_t lParam);

    const std::vector<ReceivedMessage>& Messages() const { return messages_; }
    // How many messages of that number arrived.
    int Count(int message) const;

private:
    std::vector<ReceivedMessage> messages_;
};

}  // namespace taghost
