#include "apps/tagctl/changeprint.h"

#include <cstdio>

#include "apps/tagctl/terminaltext.h"
#include "platform/text/text.h"

namespace tagctl {
namespace {

// The kinds as scripts read them in JSON; these keys stay as they are.
constexpr const char* kJsonKinds[] = {"added", "removed", "retyped", "resized", "comment changed", "renamed"};

// One line per change, with nothing a terminal would act on: a line break inside a comment is shown
// as "\n" (also when it is a CR LF), a backslash as "\\", every other control escaped (TerminalText).
std::string OneLine(const std::wstring& text) {
    std::wstring line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r' || i + 1 == text.size() || text[i + 1] != L'\n') line += text[i];
    }
    return TerminalText(line);
}

// A before or after value: an empty comment "(empty)", the dimensions of a scalar "(none)".
std::string Value(const hostsession::TagChangeRow& row, const std::wstring& value) {
    if (!value.empty()) return OneLine(value);
    return text::ToUtf8(hostsession::ShownChangeValue(row, value, hostsession::EnglishChangeWords()));
}

}  // namespace

void PrintChanges(std::ostream& out, const std::string& listName,
                  const std::vector<hostsession::TagChangeRow>& rows, bool everyChange) {
    out << TerminalText(listName) << ": " << hostsession::CountChanges(rows) << '\n';
    if (!everyChange) return;
    for (const hostsession::TagChangeRow& row : rows) {
        char kind[32];
        std::snprintf(kind, sizeof kind, "  %-18s ", hostsession::ChangeKindKeyword(row.kind));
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
                out << OneLine(row.name) << ": " << Value(row, row.before) << " -> " << Value(row, row.after)
                    << '\n';
                break;
        }
    }
}

Json ChangesJson(const std::vector<hostsession::TagChangeRow>& rows) {
    Json changes = Json::array();
    for (const hostsession::TagChangeRow& row : rows) {
        const bool known =
            row.kind >= hostsession::kFirstChangeKind && row.kind <= hostsession::kLastChangeKind;
        changes.push_back(Json{{"kind", known ? kJsonKinds[row.kind - 1] : "changed"},
                               {"name", text::ToUtf8(row.name)},
                               {"before", text::ToUtf8(row.before)},
                               {"after", text::ToUtf8(row.after)}});
    }
    return changes;
}

}  // namespace tagctl
