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
    std::vector<const TagInfo*> removed;
    std::vector<const TagInfo*> added;
    // Exports keep their order: the two lists are walked in step, and where they part, the next few
    // tags of each are searched for the other's, so an inserted or removed run costs no hashing.
    constexpr std::size_t kLookAhead = 32;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i].name == after[j].name) {
            Compare(before[i++], after[j++], changes);
            continue;
        }
        bool resynced = false;
        for (std::size_t d = 1; d <= kLookAhead && !resynced; ++d) {
            if (j + d < after.size() && after[j + d].name == before[i].name) {
                for (; d > 0; --d) added.push_back(&after[j++]);
                resynced = true;
            } else if (i + d < before.size() && before[i + d].name == after[j].name) {
                for (; d > 0; --d) removed.push_back(&before[i++]);
                resynced = true;
            }
        }
        if (!resynced) {
            removed.push_back(&before[i++]);
            added.push_back(&after[j++]);
        }
    }
    for (; i < before.size(); ++i) removed.push_back(&before[i]);
    for (; j < after.size(); ++j) added.push_back(&after[j]);

    // A tag that moved far in the order is still the same tag.
    if (!removed.empty() && !added.empty()) {
        std::unordered_map<std::wstring_view, std::size_t> removedByName;
        removedByName.reserve(removed.size());
        for (std::size_t r = 0; r < removed.size(); ++r) removedByName.emplace(removed[r]->name, r);
        std::vector<bool> kept(removed.size(), false);
        std::erase_if(added, [&](const TagInfo* tag) {
            const auto found = removedByName.find(tag->name);
            if (found == removedByName.end() || kept[found->second]) return false;
            kept[found->second] = true;
            Compare(*removed[found->second], *tag, changes);
            return true;
        });
        std::size_t r = 0;
        std::erase_if(removed, [&](const TagInfo*) { return kept[r++]; });
    }

    std::vector<int> partner(removed.size(), -1);
    std::vector<bool> taken(added.size(), false);
    PairUnique(removed, added, partner, taken, [](const TagInfo& tag) { return ScopelessName(tag.name); });
    PairUnique(removed, added, partner, taken,
               [](const TagInfo& tag) { return std::wstring_view(tag.comment); });

    std::vector<const TagInfo*> renamedFrom(added.size(), nullptr);
    for (std::size_t r = 0; r < removed.size(); ++r) {
        if (partner[r] >= 0) {
            renamedFrom[static_cast<std::size_t>(partner[r])] = removed[r];
        } else {
            changes.push_back({TagChangeKind::removed,
                               removed[r]->name,
                               TypeText(removed[r]->dataType, removed[r]->dimensions),
                               {}});
        }
    }
    for (std::size_t a = 0; a < added.size(); ++a) {
        if (renamedFrom[a] != nullptr) {
            changes.push_back({TagChangeKind::renamed, added[a]->name, renamedFrom[a]->name, added[a]->name});
            if (renamedFrom[a]->comment != added[a]->comment) {
                changes.push_back(
                    {TagChangeKind::recommented, added[a]->name, renamedFrom[a]->comment, added[a]->comment});
            }
        } else {
            changes.push_back({TagChangeKind::added,
                               added[a]->name,
                               {},
                               TypeText(added[a]->dataType, added[a]->dimensions)});
        }
    }
    return changes;
}

}  // namespace devodi2
