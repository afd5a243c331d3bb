#pragma once

// One body for every reader's fuzz target: read the bytes and check what a result promises.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/labelservice/tagexport.h"

inline int FuzzReader(const std::uint8_t* data, std::size_t size, labelservice::ExportFormat format) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    labelservice::ReadOptions options;
    options.language = "en-US";
    options.maxLabels = 20'000;  // small inputs that expand further are refused; keeps each run short
    const auto result = labelservice::ReadTagExport(bytes, format, options);
    // A failure says why and delivers nothing; a success has no error text.
    if (result.ok != result.error.empty()) std::abort();
    if (!result.ok && !result.labels.empty()) std::abort();
    for (const auto& label : labelservice::DecodeLabels(result.labels)) {
        if (label.name.empty()) std::abort();
        for (const auto dimension : label.dimensions) {
            if (dimension <= 0) std::abort();
        }
    }
    return 0;
}
