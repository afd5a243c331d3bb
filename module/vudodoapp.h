#pragma once

namespace devodi2 {

// The library's application object: created when the library is loaded, with no start-up or exit
// work of its own. Process-wide state (the table, the core project pointer) is created on first use.
class CVudOdoApp {
public:
    CVudOdoApp() = default;
};

}  // namespace devodi2
