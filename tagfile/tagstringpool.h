#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace devodi2 {

// Gives every distinct non-empty text one string index, in the order of first use. Texts are kept as
// the UTF-16 code units the file stores; equality is exact (case-sensitive, no normalisation).
// Every entry is listed in one of a fixed table of 1021 buckets that is never resized (HashBucket).
// Lookups do not walk those buckets, whose lists grow with the texts: they go through an index
// beside them that grows with the pool and holds each entry's full 32-bit hash, so interning stays
// linear in the number of texts. Nothing of the index reaches the file.
// The entries lie one after another as the strings section holds them (a 16-bit length, then the
// code units, all little-endian), so a pool of a million texts is one block, written as it is.
class CTagStringPool {
public:
    static constexpr std::size_t kBucketCount = 1021;

    CTagStringPool();

    // The index of the text (up to its first zero), adding it on first use; kEmptyText for null or
    // empty. A text longer than an entry can hold is cut to 65535 code units, or to 65534 when the cut
    // would split a surrogate pair, and pooled as cut.
    std::uint32_t Intern(const wchar_t* text);
    // The same for a text in the form a tag list stores it (platform/text/tagtext.h), up to its first zero.
    std::uint32_t InternStored(std::string_view stored);

    // Makes room for entries that take that many bytes in all (2 for a length, 2 for each code unit),
    // so that pooling them never moves the entries already pooled.
    void ReserveEntryBytes(std::size_t bytes);

    // h = h * 137 + unit over the UTF-16 code units, modulo 2^32; then modulo 1021.
    static std::uint32_t HashBucket(std::u16string_view units);

    // The entry at the index, or nothing for kEmptyText and any index not below Count().
    std::optional<std::u16string> GetString(std::uint32_t index) const;

    std::size_t Count() const { return starts_.size(); }
    // Copies of the entries in index order.
    std::vector<std::u16string> Entries() const;
    // The entries in index order as the strings section holds them, without its end marker.
    std::span<const std::uint8_t> EntryBytes() const { return bytes_; }
    // Hands those bytes over (with any room reserved beyond them); the pool is empty afterwards.
    std::vector<std::uint8_t> TakeEntryBytes();
    // The entry indices of one bucket in the order they were added.
    const std::vector<std::uint32_t>& Bucket(std::size_t bucket) const { return buckets_[bucket]; }

private:
    // The 32-bit hash before it is reduced to a bucket.
    static std::uint32_t FullHash(std::u16string_view units);
    std::size_t SlotOf(std::uint32_t hash) const;
    void GrowIndex();
    // Intern of the text in scratch_.
    std::uint32_t InternScratch();
    // The slot of the entry with that hash whose units equal those of `text` (a sequence of values
    // that are code units), or the free slot where it would go.
    template <typename Units>
    std::size_t Find(std::uint32_t hash, const Units& text) const;
    // Appends `text` as a new entry and lists it in freeSlot, which Find gave for its hash.
    template <typename Units>
    std::uint32_t Add(std::uint32_t hash, std::size_t freeSlot, const Units& text);
    std::size_t UnitsAt(std::size_t start) const;

    std::vector<std::uint8_t> bytes_;    // the entries, each a little-endian length and its units
    std::vector<std::size_t> starts_;    // where each entry's length lies in bytes_
    std::vector<std::uint32_t> hashes_;  // FullHash of each entry
    std::vector<std::vector<std::uint32_t>> buckets_;
    std::vector<std::uint32_t> index_;  // open addressing: entry index + 1, 0 for a free slot
    unsigned indexBits_ = 0;
    std::u16string scratch_;  // the text being looked up, reused between calls
};

}  // namespace devodi2
