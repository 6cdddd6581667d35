#pragma once
// Splits a row range in two halves shared by the calling thread and the row-band helper
// thread when the work is large enough to pay for it; each call is synchronous.
#include <cstdint>
#include <functional>

namespace capyra {

// Calls body(begin, end, part) on disjoint sub-ranges covering [begin, end); part is 0 for
// the calling thread's range and 1 for the helper's. Work is the caller's estimate of the
// cost (e.g. pixels written); below the threshold everything runs on the calling thread.
void ParallelRows(int32_t begin, int32_t end, int64_t work,
                  const std::function<void(int32_t, int32_t, int32_t)>& body);

// Largest number of parts ParallelRows uses (for per-part scratch buffers).
constexpr int32_t kMaxRowParts = 2;

// Lets tests and benchmarks disable the helper thread; returns the previous setting.
bool SetRowThreadsEnabled(bool enabled);

}  // namespace capyra
