// AddressSanitizer's settings for every fuzz target. Its quarantine keeps freed memory from reuse
// for 256 MiB by default: readers that allocate per row and per field then meet fresh pages on
// every run, so page faults made most of the time and 500 MB peaks. A quarantine of 16 MiB still
// outlasts what one run frees, so a use after free inside a run is still caught.

extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
