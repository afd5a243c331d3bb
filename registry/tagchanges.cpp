#include "registry/tagchanges.h"

#include <string_view>
#include <unordered_map>

#include "platform/text/tagtext.h"

namespace devodi2 {
namespace {

// One tag of either side: the store and the index. Names and comments compare in stored form, in
// which equal texts have equal bytes.
struct Side {
    const TagStore& tags;

    std::string_view Name(std::size_t i) const { return tags.NameText(i); }
    std::string_view Comment(std::size_t i) const { return tags.CommentText(i); }
    std::wstring WideName(std::size_t i) const { return tags.Name(i); }
    std::wstring Type(std::size_t i) const { return TypeText(tags.DataType(i), tags.Dimensions(i)); }
};

bool SameDimensions(const Side& a, std::size_t i, const Side& b, std::size_t j) {
    const std::size_t count = a.tags.DimensionCount(i);
    if (count != b.tags.DimensionCount(j)) return false;
    for (std::size_t d = 0; d < count; ++d) {
        if (a.tags.Dimension(i, d) != b.tags.Dimension(j, d)) return false;
    }
    return true;
}

bool SameShape(const Side& a, std::size_t i, const Side& b, std::size_t j) {
    return a.tags.DataType(i) == b.tags.DataType(j) && SameDimensions(a, i, b, j);
}

// The tag's own name without its program scope: "X" of "Program:A.X" (and of "X").
std::string_view ScopelessName(std::string_view name) {
    if (!name.starts_with("Program:")) return name;
    const auto dot = name.find('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// Compares a tag kept under its name; a change of data type is noted in retyped (before, after).
void Compare(const Side& before, std::size_t i, const Side& after, std::size_t j,
             std::vector<TagChange>& changes,
             std::vector<std::pair<std::size_t, std::size_t>>* retyped = nullptr) {
    const std::int32_t typeBefore = before.tags.DataType(i);
    const std::int32_t typeAfter = after.tags.DataType(j);
    if (typeBefore != typeAfter) {
        changes.push_back(
            {TagChangeKind::retyped, after.WideName(j), TypeText(typeBefore), TypeText(typeAfter)});
        if (retyped != nullptr) retyped->push_back({i, j});
    }
    if (!SameDimensions(before, i, after, j)) {
        changes.push_back({TagChangeKind::resized, after.WideName(j),
                           DimensionText(before.tags.Dimensions(i)),
                           DimensionText(after.tags.Dimensions(j))});
    }
    if (before.Comment(i) != after.Comment(j)) {
        changes.push_back({TagChangeKind::recommented, after.WideName(j), TagTextToWide(before.Comment(i)),
                           TagTextToWide(after.Comment(j))});
    }
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// "S.Member" (or "S.A.B") is a member of the structure tag S.
bool IsMemberOf(std::string_view name, std::string_view structure) {
    return name.size() > structure.size() + 1 && name[structure.size()] == '.' && name.starts_with(structure);
}

// For each tag, the outermost structure tag it is a member of, or kNone. The label service delivers a
// scalar structure tag's members as "Tag.Member" right after it, recursively.
std::vector<std::size_t> StructureOwners(const Side& side) {
    const std::size_t count = side.tags.size();
    std::vector<std::size_t> owners(count, kNone);
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view name = side.Name(k);
        while (!open.empty() && !IsMemberOf(name, side.Name(open.back()))) open.pop_back();
        if (!open.empty()) owners[k] = open.front();
        if (side.tags.DataType(k) == kStructureType && side.tags.DimensionCount(k) == 0) open.push_back(k);
    }
    return owners;
}

// The members of each structure tag among `tags`, by the structure's index.
std::unordered_map<std::size_t, std::vector<std::size_t>> MembersOf(const std::vector<std::size_t>& owners) {
    std::unordered_map<std::size_t, std::vector<std::size_t>> members;
    for (std::size_t k = 0; k < owners.size(); ++k) {
        if (owners[k] != kNone) members[owners[k]].push_back(k);
    }
    return members;
}

// A structure's members as one text: each member's name below the structure, data type and
// dimensions. Two structures of one type have the same; empty for a structure without members.
std::string MemberSignature(const Side& side, std::size_t structure,
                            const std::vector<std::size_t>& members) {
    std::string signature;
    const std::size_t skip = side.Name(structure).size();
    for (const std::size_t m : members) {
        signature += side.Name(m).substr(skip);
        signature += ':' + std::to_string(side.tags.DataType(m));
        for (std::size_t d = 0; d < side.tags.DimensionCount(m); ++d)
            signature += ',' + std::to_string(side.tags.Dimension(m, d));
        signature += ';';
    }
    return signature;
}

// The members of a renamed structure go with it, each to the member of the same name below the new
// name; what else changed in them is told under their new names, and members only one side has are
// removed or added.
void RenamedMembers(const Side& before, std::size_t from,
                    const std::unordered_map<std::size_t, std::vector<std::size_t>>& membersBefore,
                    const Side& after, std::size_t to,
                    const std::unordered_map<std::size_t, std::vector<std::size_t>>& membersAfter,
                    std::vector<TagChange>& changes) {
    static const std::vector<std::size_t> kNoMembers;
    const auto oldFound = membersBefore.find(from);
    const auto newFound = membersAfter.find(to);
    const std::vector<std::size_t>& oldMembers =
        oldFound == membersBefore.end() ? kNoMembers : oldFound->second;
    const std::vector<std::size_t>& newMembers =
        newFound == membersAfter.end() ? kNoMembers : newFound->second;
    const std::size_t oldSkip = before.Name(from).size();
    const std::size_t newSkip = after.Name(to).size();
    std::unordered_map<std::string_view, std::size_t> newBySuffix;
    for (const std::size_t m : newMembers) newBySuffix.emplace(after.Name(m).substr(newSkip), m);
    std::vector<TagChange> gone;
    for (const std::size_t m : oldMembers) {
        const auto found = newBySuffix.find(before.Name(m).substr(oldSkip));
        if (found == newBySuffix.end()) {
            gone.push_back({TagChangeKind::removed, before.WideName(m), before.Type(m), {}});
            continue;
        }
        Compare(before, m, after, found->second, changes);
        newBySuffix.erase(found);
    }
    changes.insert(changes.end(), gone.begin(), gone.end());
    for (const std::size_t m : newMembers) {
        if (newBySuffix.contains(after.Name(m).substr(newSkip)))
            changes.push_back({TagChangeKind::added, after.WideName(m), {}, after.Type(m)});
    }
}

// Pairs each unpaired removed tag with the one unpaired added tag that has the same key and shape,
// where both are the only ones with that key on their side.
template <typename Key>
void PairUnique(const Side& before, const std::vector<std::size_t>& removed, const Side& after,
                const std::vector<std::size_t>& added, std::vector<int>& partner, std::vector<bool>& taken,
                Key key) {
    struct Seen {
        std::size_t index = 0;
        int count = 0;
    };
    std::unordered_map<std::string_view, Seen> addedByKey;
    for (std::size_t j = 0; j < added.size(); ++j) {
        if (taken[j]) continue;
        const std::string_view k = key(after, added[j]);
        if (k.empty()) continue;
        Seen& seen = addedByKey[k];
        seen.index = j;
        ++seen.count;
    }
    std::unordered_map<std::string_view, int> removedCount;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (partner[i] < 0 && !key(before, removed[i]).empty()) ++removedCount[key(before, removed[i])];
    }
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (partner[i] >= 0) continue;
        const std::string_view k = key(before, removed[i]);
        const auto found = addedByKey.find(k);
        if (k.empty() || found == addedByKey.end() || found->second.count != 1 || removedCount[k] != 1)
            continue;
        const std::size_t j = found->second.index;
        if (taken[j] || !SameShape(before, removed[i], after, added[j])) continue;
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

std::wstring TypeName(std::int32_t dataType) {
    // The label service's codes beyond the five type words (docs/label-service.md).
    struct Named {
        std::int32_t code;
        const wchar_t* name;
    };
    static constexpr Named kNames[] = {
        {160, L"SINT"},          {161, L"USINT"},        {162, L"UINT"},
        {163, L"UDINT"},         {164, L"LINT"},         {165, L"ULINT"},
        {166, L"LREAL"},         {167, L"time or date"}, {kStructureType, L"structure"},
        {1023, L"unknown type"},
    };
    const std::wstring word = TypeWord(dataType);
    if (!word.empty()) return word;
    for (const Named& named : kNames) {
        if (named.code == dataType) return named.name;
    }
    return L"type " + std::to_wstring(dataType);
}

std::wstring TypeText(std::int32_t dataType, const std::vector<int>& dimensions) {
    return TypeName(dataType) + DimensionText(dimensions);
}

std::vector<TagChange> DiffTags(const TagStore& beforeTags, const TagStore& afterTags) {
    const Side before{beforeTags};
    const Side after{afterTags};
    std::vector<TagChange> changes;
    std::vector<std::size_t> removed;
    std::vector<std::size_t> added;
    std::vector<std::pair<std::size_t, std::size_t>> retyped;
    // Exports keep their order: the two lists are walked in step, and where they part, the next few
    // tags of each are searched for the other's, so an inserted or removed run costs no hashing.
    constexpr std::size_t kLookAhead = 32;
    const std::size_t beforeCount = beforeTags.size();
    const std::size_t afterCount = afterTags.size();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < beforeCount && j < afterCount) {
        if (before.Name(i) == after.Name(j)) {
            Compare(before, i++, after, j++, changes, &retyped);
            continue;
        }
        bool resynced = false;
        for (std::size_t d = 1; d <= kLookAhead && !resynced; ++d) {
            if (j + d < afterCount && after.Name(j + d) == before.Name(i)) {
                for (; d > 0; --d) added.push_back(j++);
                resynced = true;
            } else if (i + d < beforeCount && before.Name(i + d) == after.Name(j)) {
                for (; d > 0; --d) removed.push_back(i++);
                resynced = true;
            }
        }
        if (!resynced) {
            removed.push_back(i++);
            added.push_back(j++);
        }
    }
    for (; i < beforeCount; ++i) removed.push_back(i);
    for (; j < afterCount; ++j) added.push_back(j);

    // A tag that moved far in the order is still the same tag.
    if (!removed.empty() && !added.empty()) {
        std::unordered_map<std::string_view, std::size_t> removedByName;
        removedByName.reserve(removed.size());
        for (std::size_t r = 0; r < removed.size(); ++r) removedByName.emplace(before.Name(removed[r]), r);
        std::vector<bool> kept(removed.size(), false);
        std::erase_if(added, [&](std::size_t tag) {
            const auto found = removedByName.find(after.Name(tag));
            if (found == removedByName.end() || kept[found->second]) return false;
            kept[found->second] = true;
            Compare(before, removed[found->second], after, tag, changes, &retyped);
            return true;
        });
        std::size_t r = 0;
        std::erase_if(removed, [&](std::size_t) { return kept[r++]; });
    }

    // A structure tag's members follow it: the members of an added, removed, renamed or retyped
    // structure are part of that one change, not changes of their own.
    const std::vector<std::size_t> ownersBefore = StructureOwners(before);
    const std::vector<std::size_t> ownersAfter = StructureOwners(after);
    std::vector<bool> leadsBefore(beforeCount, false);
    std::vector<bool> leadsAfter(afterCount, false);
    for (const std::size_t tag : removed) leadsBefore[tag] = true;
    for (const std::size_t tag : added) leadsAfter[tag] = true;
    for (const auto& [from, to] : retyped) {
        leadsBefore[from] = true;
        leadsAfter[to] = true;
    }
    const auto followsBefore = [&](std::size_t tag) {
        return ownersBefore[tag] != kNone && leadsBefore[ownersBefore[tag]];
    };
    const auto followsAfter = [&](std::size_t tag) {
        return ownersAfter[tag] != kNone && leadsAfter[ownersAfter[tag]];
    };
    std::erase_if(removed, followsBefore);
    std::erase_if(added, followsAfter);

    const auto membersBefore = MembersOf(ownersBefore);
    const auto membersAfter = MembersOf(ownersAfter);
    // Structures of one type have the same members: the signature pairs a renamed one.
    const auto signatures = [](const Side& side, const std::vector<std::size_t>& tags,
                               const std::unordered_map<std::size_t, std::vector<std::size_t>>& members) {
        std::unordered_map<std::size_t, std::string> bySide;
        for (const std::size_t tag : tags) {
            const auto found = members.find(tag);
            if (found != members.end()) bySide.emplace(tag, MemberSignature(side, tag, found->second));
        }
        return bySide;
    };
    const auto signaturesBefore = signatures(before, removed, membersBefore);
    const auto signaturesAfter = signatures(after, added, membersAfter);

    std::vector<int> partner(removed.size(), -1);
    std::vector<bool> taken(added.size(), false);
    PairUnique(before, removed, after, added, partner, taken,
               [](const Side& side, std::size_t tag) { return ScopelessName(side.Name(tag)); });
    PairUnique(before, removed, after, added, partner, taken,
               [](const Side& side, std::size_t tag) { return side.Comment(tag); });
    PairUnique(before, removed, after, added, partner, taken,
               [&](const Side& side, std::size_t tag) -> std::string_view {
                   const auto& bySide = &side == &before ? signaturesBefore : signaturesAfter;
                   const auto found = bySide.find(tag);
                   return found == bySide.end() ? std::string_view() : std::string_view(found->second);
               });

    std::vector<std::size_t> renamedFrom(added.size(), kNone);
    for (std::size_t r = 0; r < removed.size(); ++r) {
        if (partner[r] >= 0) {
            renamedFrom[static_cast<std::size_t>(partner[r])] = removed[r];
        } else {
            changes.push_back(
                {TagChangeKind::removed, before.WideName(removed[r]), before.Type(removed[r]), {}});
        }
    }
    for (std::size_t a = 0; a < added.size(); ++a) {
        const std::size_t tag = added[a];
        const std::size_t from = renamedFrom[a];
        if (from == kNone) {
            changes.push_back({TagChangeKind::added, after.WideName(tag), {}, after.Type(tag)});
            continue;
        }
        changes.push_back(
            {TagChangeKind::renamed, after.WideName(tag), before.WideName(from), after.WideName(tag)});
        if (before.Comment(from) != after.Comment(tag)) {
            changes.push_back({TagChangeKind::recommented, after.WideName(tag),
                               TagTextToWide(before.Comment(from)), TagTextToWide(after.Comment(tag))});
        }
        RenamedMembers(before, from, membersBefore, after, tag, membersAfter, changes);
    }
    return changes;
}

}  // namespace devodi2
