/*
 * Turns a data type code into its type word for the five codes that have one.
 */
#include "registry/taginfo.h"

namespace devodi2 {

const wchar_t* TypeWord(std::int32_t dataType) {
    switch (dataType) {
        case tagtype_bool:
            return L"BOOL";
        case tagtype_int:
            return L"INT";
        case tagtype_dint:
            return L"DINT";
        case tagtype_real:
            return L"REAL";
        case tagtype_string:
            return L"STRING";
        // Every other code, 0 included, gets an empty text.
        default:
            return L"";
    }
}

}  // namespace devodi2
