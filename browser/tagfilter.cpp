#include "browser/tagfilter.h"

namespace devodi2 {

namespace {

constexpr int kBool = 34;
constexpr int kInt = 150;
constexpr int kDint = 151;
constexpr int kReal = 152;
constexpr int kString = 512;

}  // namespace

std::set<int> AcceptedTypeCodes(int dataType) {
    switch (dataType) {
        case 1:
            return {kBool, kInt};
        case 2:
        case 3:
        case 4:
            return {kInt};
        case 5:
        case 6:
        case 7:
        case 8:
            return {kDint, kReal};
        case 9:
            return {kString, kInt};
        default:
            return {};
    }
}

}  // namespace devodi2
