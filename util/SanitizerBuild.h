#pragma once
// CAPYRA_LEAK_CHECKS is defined in builds with AddressSanitizer (and so LeakSanitizer),
// whatever the compiler; with it, <sanitizer/lsan_interface.h> is included.
#if defined(__SANITIZE_ADDRESS__)
#define CAPYRA_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAPYRA_LEAK_CHECKS 1
#endif
#endif
#ifdef CAPYRA_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif
