// Mesa and libdbus leave allocations behind that are not ours; leak checking stays off for GL tests.
extern "C" const char* __asan_default_options();  // NOLINT
extern "C" const char* __asan_default_options() { // NOLINT
    return "detect_leaks=0";
}
