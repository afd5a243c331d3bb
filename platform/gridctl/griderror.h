#pragma once

// The one error of the grid control: an HRESULT-like code, as hosts of a COM grid know them.

#include <cstdint>
#include <stdexcept>

#include "gridctl_export.h"

namespace gridctl {

using HResult = std::int32_t;

// No control to call (a wrapper whose control is gone).
inline constexpr HResult kEPointer = static_cast<HResult>(0x80004003u);
// A row, column or value outside what the control holds.
inline constexpr HResult kEInvalidArg = static_cast<HResult>(0x80070057u);
// Not enough memory for rows or texts.
inline constexpr HResult kEOutOfMemory = static_cast<HResult>(0x8007000Eu);

class GRIDCTL_API GridError : public std::runtime_error {
public:
    explicit GridError(HResult code);
    HResult Code() const noexcept { return code_; }

private:
    HResult code_;
};

}  // namespace gridctl
