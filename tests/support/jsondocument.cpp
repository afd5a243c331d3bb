/*
 * Turns the event stream of tagctl::ParseJsonEvents into one tagctl::Json value. DocumentSink
 * receives each scalar, key and bracket event, keeps a stack of the arrays and objects still open
 * and places every value in the innermost one. ParseJson then hands the finished root back.
 */
#include "support/jsondocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {
namespace {

using tagctl::Json;

// Builds the document the events describe.
class DocumentSink : public nlohmann::json_sax<Json> {
public:
    // Moves the tree out, so it is meant to be called once, after the parse has ended.
    Json Take() { return std::move(root_); }

    bool null() override { return Put(nullptr); }
    bool boolean(bool value) override { return Put(value); }
    bool number_integer(number_integer_t value) override { return Put(value); }
    bool number_unsigned(number_unsigned_t value) override { return Put(value); }
    bool number_float(number_float_t value, const string_t&) override { return Put(value); }
    bool string(string_t& value) override { return Put(std::move(value)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        open_.push_back(Place(Json::object()));
        return true;
    }
    bool key(string_t& name) override {
        key_ = std::move(name);
        return true;
    }
    // After the pop the next value goes to the enclosing container, or becomes the root when none
    // is open.
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        open_.push_back(Place(Json::array()));
        return true;
    }
    bool end_array() override {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Puts the value where the text has it: the root, the open array's end or the open object's key.
    Json* Place(Json value) {
        // With nothing open the value is the document itself; a later top-level value would
        // replace it.
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A key seen twice in one object keeps the later value, since operator[] returns the slot
        // that already exists.
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }
    bool Put(Json value) {
        Place(std::move(value));
        return true;
    }

    Json root_;
    // These pointers stay valid: only the innermost open container gains elements, and a child's
    // pointer is popped before its parent can grow again.
    std::vector<Json*> open_;
    std::string key_;
};

}  // namespace

Json ParseJson(std::string_view text) {
    DocumentSink sink;
    tagctl::ParseJsonEvents(text, sink);
    return sink.Take();
}

}  // namespace testsupport
