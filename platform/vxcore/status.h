#pragma once

#include <string>
#include <utility>

namespace vxcore {

// The outcome of an operation of the host model: success, or one line for people saying what is wrong.
struct Status {
    std::string error;  // empty on success

    static Status Ok() { return {}; }
    static Status Fail(std::string message) { return Status{std::move(message)}; }

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

}  // namespace vxcore
