#pragma once

// Finds lists by identity (channel, segment, source path) in constant time, where many lookups go to
// one table: FindTagList walks the table, which makes matching every list of a project quadratic.
// Gives the same answer as FindTagList: the first list with that identity. The index refers to the
// table as it was when built.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "registry/taglistinfotable.h"

namespace devodi2 {

class TagListIdentityIndex {
public:
    explicit TagListIdentityIndex(const TagListInfoTable& table);

    // The position of the first list with this identity, or -1.
    int Find(std::int32_t channel, const std::wstring& segment, const std::wstring& sourcePath) const;

private:
    using Key = std::tuple<std::int32_t, std::wstring_view, std::wstring_view>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, int, KeyHash> first_;
};

}  // namespace devodi2
