#include "apps/tagctl/changeprint.h"

#include <cstdio>

#include "platform/text/text.h"

namespace tagctl {
namespace {

// One line per change: a line break inside a comment is shown as "\n".
std::string OneLine(const std::wstring& text) {
    std::string line;
    for (const char c : text::ToUtf8(text)) {
        if (c == '\n') {
            line += "\\n";
        } else if (c != '\r') {
            line += c;
        }
    }
    return line;
}

}  // namespace

void PrintChanges(std::ostream& out, const std::string& listName,
                  const std::vector<hostsession::TagChangeRow>& rows, bool everyChange) {
    out << listName << ": " << hostsession::CountChanges(rows) << '\n';
    if (!everyChange) return;
    for (const hostsession::TagChangeRow& row : rows) {
        char kind[24];
        std::snprintf(kind, sizeof kind, "  %-16s ", hostsession::ChangeKindKeyword(row.kind));
        out << kind;
        switch (row.kind) {
            case 1:
                out << OneLine(row.name) << " (" << OneLine(row.after) << ")\n";
                break;
            case 2:
                out << OneLine(row.name) << " (" << OneLine(row.before) << ")\n";
                break;
            case 6:
                out << OneLine(row.before) << " -> " << OneLine(row.after) << '\n';
                break;
            default:
                out << OneLine(row.name) << ": " << OneLine(row.before) << " -> " << OneLine(row.after)
                    << '\n';
                break;
        }
    }
}

Json ChangesJson(const std::vector<hostsession::TagChangeRow>& rows) {
    Json changes = Json::array();
    for (const hostsession::TagChangeRow& row : rows) {
        changes.push_back(Json{{"kind", hostsession::ChangeKindKeyword(row.kind)},
                               {"name", text::ToUtf8(row.name)},
                               {"before", text::ToUtf8(row.before)},
                               {"after", text::ToUtf8(row.after)}});
    }
    return changes;
}

}  // namespace tagctl
