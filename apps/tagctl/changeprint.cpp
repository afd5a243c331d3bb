#include "apps/tagctl/changeprint.h"

#include <cstdio>

#include "apps/tagctl/terminaltext.h"
#include "platform/text/text.h"

namespace tagctl {
namespace {

// One line per change, with nothing a terminal would act on: a line break inside a comment is shown
// as "\n" (also when it is a CR LF), every other control escaped (TerminalText).
std::string OneLine(const std::wstring& text) {
    std::wstring line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r' || i + 1 == text.size() || text[i + 1] != L'\n') line += text[i];
    }
    return TerminalText(line);
}

}  // namespace

void PrintChanges(std::ostream& out, const std::string& listName,
                  const std::vector<hostsession::TagChangeRow>& rows, bool everyChange) {
    out << TerminalText(listName) << ": " << hostsession::CountChanges(rows) << '\n';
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
