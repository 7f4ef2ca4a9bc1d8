// LeakSanitizer's list of leaks that are not ours: the font configuration
// library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
