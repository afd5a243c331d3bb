// libFuzzer target: any byte image through the tag data file reader. Beyond not crashing, a table that
// was read must survive being written and read again unchanged (texts are pooled up to their first
// zero unit, so those are compared up to it).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tagfile/tagdatafile.h"

namespace {

std::wstring UpToFirstZero(const std::wstring& text) {
    return text.substr(0, text.find(L'\0'));
}

void NormaliseTexts(devodi2::TagListInfoTable& table) {
    for (auto& list : table.Lists()) {
        list.name = UpToFirstZero(list.name);
        list.sourcePath = UpToFirstZero(list.sourcePath);
        list.segment = UpToFirstZero(list.segment);
        for (std::size_t t = 0; t < list.tags.size(); ++t) {
            devodi2::TagInfo tag = list.tags.At(t);
            tag.name = UpToFirstZero(tag.name);
            tag.comment = UpToFirstZero(tag.comment);
            list.tags.Set(t, tag);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    devodi2::TagListInfoTable table;
    (void)devodi2::ReadTagDataImage(std::vector<std::uint8_t>(data, data + size), table);  // any outcome
    if (table.Empty()) return 0;

    NormaliseTexts(table);
    devodi2::TagListInfoTable again;
    const auto result = devodi2::ReadTagDataImage(devodi2::EncodeTagDataImage(table), again);
    if (result.status != devodi2::read_ok || !(again == table)) std::abort();
    return 0;
}
