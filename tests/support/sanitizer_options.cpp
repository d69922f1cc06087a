// Sanitizer settings of every test binary in a sanitizer build. Dynamic TLS is not tracked: the
// leak checker's walk over the TLS of libraries that Qt loaded and unloaded again (image format
// plugins) crashes its tracer at exit ("Tracer caught signal 11"). Leaks inside system libraries
// that keep a few allocations until the process ends are left out through lsan.supp; leaks in
// our own code are still reported.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" PELMORA_LSAN_SUPPRESSIONS;
}
#endif
