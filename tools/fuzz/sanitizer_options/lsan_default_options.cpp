// Points LeakSanitizer at the harnesses' suppression file; options in LSAN_OPTIONS are read after these and
// may name another.
extern "C" const char* __lsan_default_options() { return "suppressions=" ZERE_LSAN_SUPPRESSIONS; }
