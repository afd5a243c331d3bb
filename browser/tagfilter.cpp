#include "browser/tagfilter.h"

#include "registry/taginfo.h"

namespace devodi2 {

std::set<int> AcceptedTypeCodes(int dataType) {
    switch (dataType) {
        case 1:
            return {tagtype_bool, tagtype_int};
        case 2:
        case 3:
        case 4:
            return {tagtype_int};
        case 5:
        case 6:
        case 7:
        case 8:
            return {tagtype_dint, tagtype_real};
        case 9:
            return {tagtype_string, tagtype_int};
        default:
            return {};
    }
}

}  // namespace devodi2
