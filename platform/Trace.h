#pragma once
// Timestamps of the hot-key path, written to standard error when CAPYRA_TRACE=1:
// "capyra-trace <event> <monotonic microseconds>". With CAPYRA_TRACE_STOP=<event> as
// well, the program stops itself (SIGSTOP) right after writing that mark.

#include <string>

namespace capyra {

bool TraceEnabled();
void TraceMark(const char* event);
// "capyra-trace <event> <text>": what the program showed, for the desktop tests.
void TraceNote(const char* event, const std::string& text);

}  // namespace capyra
