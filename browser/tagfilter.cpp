/*
 * Maps a requested data-type selector to the set of tag type codes the browser accepts for it; a
 * selector not listed here yields an empty set, so no tag type is accepted.
 */
#include "browser/tagfilter.h"

#include "devodi2/zozudez2.h"
#include "registry/taginfo.h"

namespace devodi2 {

std::set<int> AcceptedTypeCodes(int dataType) {
    switch (dataType) {
        case zozudez2_bit:
            return {tagtype_bool, tagtype_int};
        case zozudez2_word:
        case zozudez2_word_unsigned:
        case zozudez2_word_bcd:
            return {tagtype_int};
        case zozudez2_dword:
        case zozudez2_dword_unsigned:
        case zozudez2_dword_bcd:
        case zozudez2_float:
            return {tagtype_dint, tagtype_real};
        case zozudez2_string:
            return {tagtype_string, tagtype_int};
        default:
            return {};
    }
}

}  // namespace devodi2
