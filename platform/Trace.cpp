#include "platform/Trace.h"

#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace capyra {

bool TraceEnabled() {
  static const bool enabled = [] {
    const char* v = std::getenv("CAPYRA_TRACE");
    return v && std::strcmp(v, "1") == 0;
  }();
  return enabled;
}

void TraceMark(const char* event) {
  if (!TraceEnabled()) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const long long us = static_cast<long long>(ts.tv_sec) * 1000000LL + ts.tv_nsec / 1000;
  std::fprintf(stderr, "capyra-trace %s %lld\n", event, us);
  std::fflush(stderr);
  // The desktop tests hold the program here to read the screen as it is at this mark.
  static const char* const stopAt = std::getenv("CAPYRA_TRACE_STOP");
  if (stopAt && std::strcmp(stopAt, event) == 0) raise(SIGSTOP);
}

void TraceNote(const char* event, const std::string& text) {
  if (!TraceEnabled()) return;
  std::fprintf(stderr, "capyra-trace %s %s\n", event, text.c_str());
  std::fflush(stderr);
}

}  // namespace capyra
