#include "registry/tagchanges.h"

#include <string_view>
#include <unordered_map>

namespace devodi2 {
namespace {

bool SameShape(const TagInfo& a, const TagInfo& b) {
    return a.dataType == b.dataType && a.dimensions == b.dimensions;
}

// The tag's own name without its program scope: "X" of "Program:A.X" (and of "X").
std::wstring_view ScopelessName(std::wstring_view name) {
    if (!name.starts_with(L"Program:")) return name;
    const auto dot = name.find(L'.');
    return dot == std::wstring_view::npos ? name : name.substr(dot + 1);
}

void Compare(const TagInfo& before, const TagInfo& after, std::vector<TagChange>& changes) {
    if (before.dataType != after.dataType) {
        changes.push_back(
            {TagChangeKind::retyped, after.name, TypeText(before.dataType), TypeText(after.dataType)});
    }
    if (before.dimensions != after.dimensions) {
        changes.push_back({TagChangeKind::resized, after.name, DimensionText(before.dimensions),
                           DimensionText(after.dimensions)});
    }
    if (before.comment != after.comment) {
        changes.push_back({TagChangeKind::recommented, after.name, before.comment, after.comment});
    }
}

// Pairs each unpaired removed tag with the one unpaired added tag that has the same key and shape,
// where both are the only ones with that key on their side.
template <typename Key>
void PairUnique(const std::vector<const TagInfo*>& removed, const std::vector<const TagInfo*>& added,
                std::vector<int>& partner, std::vector<bool>& taken, Key key) {
    struct Seen {
        std::size_t index = 0;
        int count = 0;
    };
    std::unordered_map<std::wstring_view, Seen> addedByKey;
    for (std::size_t j = 0; j < added.size(); ++j) {
        if (taken[j]) continue;
        const std::wstring_view k = key(*added[j]);
        if (k.empty()) continue;
        Seen& seen = addedByKey[k];
        seen.index = j;
        ++seen.count;
    }
    std::unordered_map<std::wstring_view, int> removedCount;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (partner[i] < 0 && !key(*removed[i]).empty()) ++removedCount[key(*removed[i])];
    }
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (partner[i] >= 0) continue;
        const std::wstring_view k = key(*removed[i]);
        const auto found = addedByKey.find(k);
        if (k.empty() || found == addedByKey.end() || found->second.count != 1 || removedCount[k] != 1)
            continue;
        const std::size_t j = found->second.index;
        if (taken[j] || !SameShape(*removed[i], *added[j])) continue;
        partner[i] = static_cast<int>(j);
        taken[j] = true;
    }
}

}  // namespace

std::wstring DimensionText(const std::vector<int>& dimensions) {
    if (dimensions.empty()) return {};
    std::wstring text = L"[";
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        if (i > 0) text += L',';
        text += std::to_wstring(dimensions[i]);
    }
    return text + L"]";
}

std::wstring TypeText(std::int32_t dataType, const std::vector<int>& dimensions) {
    const std::wstring word = TypeWord(dataType);
    return (word.empty() ? L"type " + std::to_wstring(dataType) : word) + DimensionText(dimensions);
}

std::vector<TagChange> DiffTags(const std::vector<TagInfo>& before, const std::vector<TagInfo>& after) {
    std::vector<TagChange> changes;
    // Exports keep their order: the equal head and tail are compared in step, without hashing.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head].name == after[head].name) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail].name == after[after.size() - 1 - tail].name) {
        ++tail;
    }
    const std::size_t beforeEnd = before.size() - tail;
    const std::size_t afterEnd = after.size() - tail;

    std::unordered_map<std::wstring_view, std::size_t> afterByName;
    afterByName.reserve(afterEnd - head);
    for (std::size_t j = head; j < afterEnd; ++j) afterByName.emplace(after[j].name, j);
    std::vector<bool> matchedAfter(afterEnd - head, false);
    std::vector<const TagInfo*> removed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i < head || i >= beforeEnd) {
            Compare(before[i], after[i < head ? i : i - beforeEnd + afterEnd], changes);
            continue;
        }
        const auto found = afterByName.find(before[i].name);
        if (found == afterByName.end() || matchedAfter[found->second - head]) {
            removed.push_back(&before[i]);
            continue;
        }
        matchedAfter[found->second - head] = true;
        Compare(before[i], after[found->second], changes);
    }
    std::vector<const TagInfo*> added;
    for (std::size_t j = head; j < afterEnd; ++j) {
        if (!matchedAfter[j - head]) added.push_back(&after[j]);
    }

    std::vector<int> partner(removed.size(), -1);
    std::vector<bool> taken(added.size(), false);
    PairUnique(removed, added, partner, taken, [](const TagInfo& tag) { return ScopelessName(tag.name); });
    PairUnique(removed, added, partner, taken,
               [](const TagInfo& tag) { return std::wstring_view(tag.comment); });

    std::vector<const TagInfo*> renamedFrom(added.size(), nullptr);
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (partner[i] >= 0) {
            renamedFrom[static_cast<std::size_t>(partner[i])] = removed[i];
        } else {
            changes.push_back({TagChangeKind::removed,
                               removed[i]->name,
                               TypeText(removed[i]->dataType, removed[i]->dimensions),
                               {}});
        }
    }
    for (std::size_t j = 0; j < added.size(); ++j) {
        if (renamedFrom[j] != nullptr) {
            changes.push_back({TagChangeKind::renamed, added[j]->name, renamedFrom[j]->name, added[j]->name});
            if (renamedFrom[j]->comment != added[j]->comment) {
                changes.push_back(
                    {TagChangeKind::recommented, added[j]->name, renamedFrom[j]->comment, added[j]->comment});
            }
        } else {
            changes.push_back({TagChangeKind::added,
                               added[j]->name,
                               {},
                               TypeText(added[j]->dataType, added[j]->dimensions)});
        }
    }
    return changes;
}

}  // namespace devodi2
