// libFuzzer target: any bytes as the label service's record of loaded sources. The record is read
// from a file, as a host does; one that is read must be written back and read again unchanged.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/labelservice/labelservice.h"

namespace {

const std::wstring& RecordFile() {
    static const std::wstring file = L"/dev/shm/fuzz_source_record." + std::to_wstring(getpid());
    return file;
}

bool Write(const std::uint8_t* data, std::size_t size) {
    const std::string path(RecordFile().begin(), RecordFile().end());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!Write(data, size)) std::abort();
    CVIROdozovAzaza& service = *CVIROdozovAzaza::GetInstance();
    service.ClearSourceRecord();
    std::string error;
    if (!service.LoadSourceRecord(RecordFile(), error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string text = service.SourceRecordText();
    if (!Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) std::abort();
    service.ClearSourceRecord();
    if (!service.LoadSourceRecord(RecordFile(), error) || service.SourceRecordText() != text) std::abort();
    return 0;
}
