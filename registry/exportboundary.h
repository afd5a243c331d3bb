#pragma once

// The boundary of every exported function: whatever its body throws (a lack of memory, a failing
// control) stays inside the library, and the host gets the export's failure value instead.

#include <utility>

namespace devodi2 {

template <class Result, class Body>
Result GuardExport(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

template <class Body>
void GuardExport(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

}  // namespace devodi2
