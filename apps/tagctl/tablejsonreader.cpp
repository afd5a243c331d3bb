/*
 * Builds a tag table from JSON text as the parser's events arrive, with no document in between.
 * ReadTableJson hands every event to a TableSink. The sink keeps a stack of the containers it is
 * inside, and that stack and the last key route each value to a field of the tag or list being
 * built. A closing brace moves a finished tag into the pending deque and a finished list into the
 * table. The first wrong field becomes the error, everything after it is skipped, and Finish
 * throws it.
 */
#include "apps/tagctl/tablejsonreader.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/tagctl/jsontext.h"
#include "platform/text/text.h"

namespace tagctl {
namespace {

// What a tag or a list costs while it is read: its record in a deque and, once its list is whole,
// in the vector it moves to.
constexpr std::uint64_t kTagCost = 2 * sizeof(devodi2::TagInfo);
constexpr std::uint64_t kListCost = 2 * sizeof(devodi2::TagListInfo);

// The records may take 4 times the text and 256 MiB; their texts take at most 4 bytes a byte.
std::uint64_t RecordBudget(std::size_t textBytes) {
    // For a 1 MiB text the budget is 4 MiB plus 256 MiB, so 260 MiB of records; for an empty text
    // it is the 256 MiB alone.
    return std::uint64_t{4} * textBytes + (std::uint64_t{256} << 20);
}

// Signed and unsigned number events both report integer, and number is only a float, so a float
// where an integer is wanted fails.
enum class Kind { null, boolean, integer, number, string, object, array };

// The table as the events of the text build it. A wrong field is remembered and ends the building;
// the text is still read to its end, so that text that is no JSON is reported as such first.
class TableSink final : public nlohmann::json_sax<Json> {
public:
    explicit TableSink(std::size_t textBytes) : budget_(RecordBudget(textBytes)) {}

    // Called after the parse. A missing "lists" is reported only when no other error came first,
    // and the table is moved out of the sink.
    devodi2::TagListInfoTable Finish() {
        if (error_.empty() && !sawLists_) error_ = "table: missing \"lists\"";
        if (!error_.empty()) throw std::runtime_error(error_);
        return std::move(table_);
    }

    bool null() override { return Scalar(Kind::null); }
    bool boolean(bool) override { return Scalar(Kind::boolean); }
    // A negative value is kept as its unsigned bit pattern; IntegerInto casts it back, so -1 read
    // into an int32 field is -1 again.
    bool number_integer(number_integer_t value) override {
        integer_ = static_cast<std::uint64_t>(value);
        return Scalar(Kind::integer);
    }
    bool number_unsigned(number_unsigned_t value) override {
        integer_ = value;
        return Scalar(Kind::integer);
    }
    bool number_float(number_float_t, const string_t&) override { return Scalar(Kind::number); }
    // Only the address of the parser's string is kept; Scalar reads it at once through Place,
    // before the next event can change it.
    bool string(string_t& value) override {
        text_ = &value;
        return Scalar(Kind::string);
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(Kind::object); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Kind::array); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        key_ = name;
        return true;
    }
    // Returning false stops the parse at the first syntax error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // The containers the text is inside of that the table cares about.
    enum class At { root_object, lists, list, tags, tag, dimensions, skipped };

    // Only the first error is kept, so the message names where the text first went wrong.
    void Fail(const std::string& what) {
        if (error_.empty()) error_ = what;
    }

    // Positions count what is already finished, table_.Count() lists and tags_.size() tags, which
    // is the index of the list or tag being read.
    std::string ListWhere() const { return "lists[" + std::to_string(table_.Count()) + "]"; }
    std::string TagWhere() const { return ListWhere() + ".tags[" + std::to_string(tags_.size()) + "]"; }

    // Each list, tag and dimension adds its cost. Once spent_ passes budget_ the error is set, and
    // from then on Place skips everything, so the records stop growing.
    void Spend(std::uint64_t bytes) {
        spent_ += bytes;
        if (spent_ > budget_) {
            Fail("more tags and lists than a table in JSON form of this size can describe (" +
                 std::to_string(table_.Count()) + " lists and " + std::to_string(tags_.size()) +
                 " tags of the last one read)");
        }
    }

    bool TextInto(std::wstring& field, Kind kind, const std::string& where) {
        if (kind != Kind::string) {
            Fail(where + ": \"" + key_ + "\" must be a string");
            return false;
        }
        field = text::FromUtf8(*text_);
        return true;
    }

    template <typename T>
    bool IntegerInto(T& field, Kind kind, const std::string& where) {
        if (kind != Kind::integer) {
            Fail(where + ": \"" + key_ + "\" must be an integer");
            return false;
        }
        field = static_cast<T>(integer_);
        return true;
    }

    // A value where the text has it: a field to take, a container to enter, or something to skip.
    // Returns what a container that opens with it is.
    At Place(Kind kind) {
        // After an error every value is skipped, containers included, so open_ still gets one
        // entry per open container for Close to pop.
        if (!error_.empty()) return At::skipped;
        if (open_.empty()) {
            if (kind != Kind::object) Fail("table: missing \"lists\"");
            return At::root_object;
        }
        switch (open_.back()) {
            case At::root_object:
                // Other keys of the root are skipped; a second "lists" empties the table and
                // starts over, so the last one wins.
                if (key_ != "lists") return At::skipped;
                if (kind != Kind::array) {
                    Fail("table: \"lists\" must be an array");
                    return At::skipped;
                }
                sawLists_ = true;
                table_ = {};
                return At::lists;
            case At::lists:
                if (kind != Kind::object) {
                    Fail(ListWhere() + ": must be an object");
                    return At::skipped;
                }
                list_ = {};
                tags_.clear();
                Spend(kListCost);
                return At::list;
            case At::list: {
                const std::string where = ListWhere();
                // Fields may come in any order. An unknown key returns skipped, and everything
                // inside a skipped container is skipped too.
                if (key_ == "name") {
                    TextInto(list_.name, kind, where);
                } else if (key_ == "sourcePath") {
                    TextInto(list_.sourcePath, kind, where);
                } else if (key_ == "segment") {
                    TextInto(list_.segment, kind, where);
                } else if (key_ == "channel") {
                    IntegerInto(list_.channel, kind, where);
                } else if (key_ == "sourceTime") {
                    IntegerInto(list_.sourceTime, kind, where);
                } else if (key_ == "tags") {
                    if (kind != Kind::array) {
                        Fail(where + ": \"tags\" must be an array");
                        return At::skipped;
                    }
                    // A second "tags" array in one list replaces the first: the cost of its tags
                    // is given back, never below zero, before they are dropped.
                    spent_ -= std::min<std::uint64_t>(spent_, tags_.size() * kTagCost);
                    tags_.clear();
                    return At::tags;
                }
                return At::skipped;
            }
            case At::tags:
                if (kind != Kind::object) {
                    Fail(TagWhere() + ": must be an object");
                    return At::skipped;
                }
                tag_ = {};
                Spend(kTagCost);
                return At::tag;
            case At::tag: {
                const std::string where = TagWhere();
                if (key_ == "name") {
                    TextInto(tag_.name, kind, where);
                } else if (key_ == "comment") {
                    TextInto(tag_.comment, kind, where);
                } else if (key_ == "dataType") {
                    IntegerInto(tag_.dataType, kind, where);
                } else if (key_ == "dimensions") {
                    if (kind != Kind::array) {
                        Fail(where + ": \"dimensions\" must be an array");
                        return At::skipped;
                    }
                    tag_.dimensions.clear();
                    return At::dimensions;
                }
                return At::skipped;
            }
            case At::dimensions:
                if (kind != Kind::integer) {
                    Fail(TagWhere() + ": \"dimensions\" must hold integers");
                    return At::skipped;
                }
                Spend(sizeof(std::int32_t));
                tag_.dimensions.push_back(static_cast<std::int32_t>(integer_));
                return At::skipped;
            case At::skipped:
                return At::skipped;
        }
        return At::skipped;
    }

    // Scalars and containers return true whatever Place decided, so a wrong field never stops the
    // parser; only parse_error does.
    bool Scalar(Kind kind) {
        Place(kind);
        return true;
    }

    bool Open(Kind kind) {
        open_.push_back(Place(kind));
        return true;
    }

    // Closing a tag moves it into the deque, and closing a list moves the deque's tags into the
    // list and appends the list. After an error nothing moves, but the stack is still popped.
    bool Close() {
        const At closing = open_.back();
        open_.pop_back();
        if (!error_.empty()) return true;
        if (closing == At::tag) {
            tags_.push_back(std::move(tag_));
        } else if (closing == At::list) {
            list_.tags.reserve(tags_.size());
            for (devodi2::TagInfo& tag : tags_) list_.tags.push_back(std::move(tag));
            tags_.clear();
            table_.Append(std::move(list_));
        }
        return true;
    }

    std::uint64_t budget_;
    std::uint64_t spent_ = 0;
    std::string error_;
    bool sawLists_ = false;
    std::vector<At> open_;
    std::string key_;
    std::uint64_t integer_ = 0;
    const std::string* text_ = nullptr;
    devodi2::TagListInfoTable table_;
    devodi2::TagListInfo list_;
    // Tags of the list being read stay apart from list_ until the list closes; a deque grows
    // without moving the tags already in it.
    std::deque<devodi2::TagInfo> tags_;
    devodi2::TagInfo tag_;
};

}  // namespace

// The budget is fixed from the text's size before parsing, and Finish is reached only once
// ParseJsonEvents returns.
devodi2::TagListInfoTable ReadTableJson(std::string_view text) {
    TableSink sink(text.size());
    ParseJsonEvents(text, sink);
    return sink.Finish();
}

}  // namespace tagctl
