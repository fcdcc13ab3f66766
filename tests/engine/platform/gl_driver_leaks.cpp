// The Mesa driver behind the test window keeps C allocations past its own unloading, so leak reports
// cannot name it. The engine allocates through operator new only, so in the GL test programs the C
// allocation calls themselves are suppressed; leaks of our own objects are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__interceptor_strdup\nleak:__interceptor_calloc\nleak:__interceptor_realloc\n"
           "leak:__interceptor_malloc\n";
}
