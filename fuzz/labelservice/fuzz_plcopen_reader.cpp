/*
 * libFuzzer target: the shared reader checks, run with the PLCopen format.
 */
#include "fuzz/labelservice/fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzReader(data, size, labelservice::ExportFormat::plcopen);
}
