/*
 * Sets one field of one tag-list entry in a VxPackage from a key and a text value.
 * AssignPackageField splits the key, AssignEntryField finds or creates the entry, and the
 * AssignField overloads parse the value into the member. A value that does not parse changes
 * nothing and returns a Status that names the field.
 */
#include "platform/vxcore/keyedfields.h"

#include <charconv>
#include <limits>

#include "platform/text/backslashescapes.h"
#include "platform/text/text.h"

namespace vxcore {
namespace {

// A whole decimal number of type T: optional '-' (for signed types), digits, nothing else.
template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
    // from_chars takes no whitespace, and for an unsigned T no '-'. The whole text must be the
    // number, so 12x fails. An out-of-range value fails too: 40000 as std::int16_t gives nullopt.
    if (text.empty() || text[0] == '+') return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Status BadValue(std::string_view field, std::string_view expected) {
    return Status::Fail(std::string(field) + ": not " + std::string(expected));
}

}  // namespace

std::string FormatSegmentValue(const RouteAddress& route) {
    // A zero third or fourth number is left out. field1 1, field2 2, field3 0, field4 4 gives
    // 1.2-4, and ParseSegmentValue reads the missing number back as 0.
    std::string text = std::to_string(route.field1) + '.' + std::to_string(route.field2);
    if (route.field3 != 0) text += '.' + std::to_string(route.field3);
    if (route.field4 != 0) text += '-' + std::to_string(route.field4);
    return text;
}

std::optional<RouteAddress> ParseSegmentValue(std::string_view text) {
    RouteAddress route;
    // The fourth number follows the first '-' that comes after a digit; any other '-' is a sign.
    std::size_t dash = std::string_view::npos;
    // Starting at 1 lets a leading '-' be a sign. In -1.-2-4 the dashes at 0 and 3 are signs, and
    // the one at 5 splits off 4; an unsigned fourth makes 1.2--4 fail.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '-' && text[i - 1] >= '0' && text[i - 1] <= '9') {
            dash = i;
            break;
        }
    }
    std::string_view numbers = text.substr(0, dash);
    if (dash != std::string_view::npos) {
        const auto fourth = ParseDecimal<std::uint32_t>(text.substr(dash + 1));
        if (!fourth) return std::nullopt;
        route.field4 = *fourth;
    }
    std::int16_t parts[3] = {};
    std::size_t count = 0;
    for (;;) {
        if (count == 3) return std::nullopt;
        const auto dot = numbers.find('.');
        const auto part = ParseDecimal<std::int16_t>(numbers.substr(0, dot));
        if (!part) return std::nullopt;
        parts[count++] = *part;
        if (dot == std::string_view::npos) break;
        numbers.remove_prefix(dot + 1);
    }
    // A single number such as 7 or 7-4 is not a route. A missing third number stays 0 from the
    // parts initializer.
    if (count < 2) return std::nullopt;
    route.field1 = parts[0];
    route.field2 = parts[1];
    route.field3 = parts[2];
    return route;
}

Status AssignField(VxPackage::taglist_t& entry, std::string_view field, std::string_view value) {
    if (field == "PlcID") {
        const auto number = ParseDecimal<std::int32_t>(value);
        if (!number) return BadValue(field, "a 32-bit integer");
        entry.PlcID = *number;
    } else if (field == "Name") {
        // The value is unescaped to bytes, then read as UTF-8, so invalid bytes become U+FFFD.
        const auto bytes = text::UnescapeBackslashes(value);
        if (!bytes) return Status::Fail("Name: bad backslash escape (use \\\\, \\n, \\r, \\t or \\xHH)");
        entry.Name = text::FromUtf8(*bytes);
    } else if (field == "CSVFilePath") {
        entry.CSVFilePath = text::PathFromBytes(value);  // a path is its bytes, UTF-8 or not
    } else {
        return Status::Fail("unknown assignable field: " + std::string(field));
    }
    return Status::Ok();
}

Status AssignField(VxPackage::taglist2_t& entry, std::string_view field, std::string_view value) {
    if (field == "Channel") {
        const auto number = ParseDecimal<std::int32_t>(value);
        if (!number) return BadValue(field, "a 32-bit integer");
        entry.Channel = *number;
    } else if (field == "Segment") {
        const auto route = ParseSegmentValue(value);
        if (!route) return BadValue(field, "a route such as 1.2, 1.2.3 or 1.2.3-4");
        entry.Segment = *route;
    } else {
        // Any other field goes to the taglist_t part, so PlcID, Name and CSVFilePath can be set
        // here too.
        return AssignField(static_cast<VxPackage::taglist_t&>(entry), field, value);
    }
    return Status::Ok();
}

namespace {

// Splits "Map.<key>.<Field>"; false when the key is not of that shape.
bool SplitEntryKey(std::string_view key, std::string_view& map, std::string_view& entryKey,
                   std::string_view& field) {
    // The map is what lies before the first dot, the entry key what lies between the first two
    // dots, and the field is the rest with its dots: A.12.B.C gives A, 12 and B.C.
    const auto first = key.find('.');
    if (first == std::string_view::npos) return false;
    const auto second = key.find('.', first + 1);
    if (second == std::string_view::npos) return false;
    map = key.substr(0, first);
    entryKey = key.substr(first + 1, second - first - 1);
    field = key.substr(second + 1);
    return true;
}

template <typename Entry>
Status AssignEntryField(std::map<std::int32_t, Entry>& entries, std::string_view entryKey,
                        std::string_view field, std::string_view value) {
    const auto number = ParseDecimal<std::int32_t>(entryKey);
    if (!number) return Status::Fail("entry key is not a 32-bit decimal number: " + std::string(entryKey));
    // AssignField changes nothing when it fails, so a known entry takes the value in place: copying
    // it for every line made a file of many lines on one entry with a long name quadratic.
    if (const auto found = entries.find(*number); found != entries.end()) {
        return AssignField(found->second, field, value);
    }
    // A new entry is inserted only when its field was set, so a failing line adds no entry.
    Entry candidate{};
    Status status = AssignField(candidate, field, value);
    if (status) entries.emplace(*number, std::move(candidate));
    return status;
}

}  // namespace

Status AssignPackageField(VxPackage& package, std::string_view key, std::string_view value) {
    std::string_view map;
    std::string_view entryKey;
    std::string_view field;
    if (SplitEntryKey(key, map, entryKey, field)) {
        if (map == kTagList2Key) return AssignEntryField(package.tagList2, entryKey, field, value);
        if (map == kTagListKey) return AssignEntryField(package.tagList, entryKey, field, value);
    }
    // A key without two dots and an unknown map name both end here, in a failure that names the
    // whole key.
    return Status::Fail("unknown assignable field: " + std::string(key));
}

}  // namespace vxcore
