/*
 * Gives each GridError a readable what() text chosen by its code, so a host that catches it as a
 * plain std::runtime_error still has a message, while Code() keeps the number itself.
 */
#include "platform/gridctl/griderror.h"

namespace gridctl {

namespace {

// What a failure's code means, for people.
const char* GridErrorText(HResult code) {
    switch (code) {
        case kEPointer:
            return "grid control error E_POINTER: the control is gone";
        case kEInvalidArg:
            return "grid control error E_INVALIDARG: a row, column or value out of range";
        case kEOutOfMemory:
            return "grid control error E_OUTOFMEMORY: not enough memory for rows or texts";
        default:
            return "grid control error";
    }
}

}  // namespace

GridError::GridError(HResult code) : std::runtime_error(GridErrorText(code)), code_(code) {}

}  // namespace gridctl
