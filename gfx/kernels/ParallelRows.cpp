#include "gfx/kernels/ParallelRows.h"

#include "gfx/kernels/RowBands.h"

#include <atomic>

namespace capyra {

namespace {
std::atomic<bool> g_enabled{true};
// Handing work to the helper costs microseconds, waking it tens; below this much work
// it does not pay.
constexpr int64_t kThreadWorkThreshold = 200000;
}  // namespace

bool SetRowThreadsEnabled(bool enabled) { return g_enabled.exchange(enabled); }

void ParallelRows(int32_t begin, int32_t end, int64_t work,
                  const std::function<void(int32_t, int32_t, int32_t)>& body) {
  if (end <= begin) return;
  // Row sharing switched off for the pixel operations (threshold 0) is off here too. One
  // row, or one core, leaves nothing to share: TryShareHalves declines those.
  const bool wanted = g_enabled.load(std::memory_order_relaxed) && RowBandThreshold() != 0 && work >= kThreadWorkThreshold;
  const auto half = [&](int32_t first, int32_t last, int32_t part) { body(begin + first, begin + last, part); };
  if (!wanted || !TryShareHalves(end - begin, half)) body(begin, end, 0);
}

}  // namespace capyra
