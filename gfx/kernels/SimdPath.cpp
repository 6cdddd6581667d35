/*
 * Chooses the kernel path once, from CAPYRA_PRIMS when it names a path this processor runs, else
 * the best one available, and keeps it in one process-wide atomic that ForceSimdPath can
 * overwrite. The processor check runs once and its result is cached.
 */
#include "gfx/kernels/SimdPath.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace capyra {

namespace {

bool CpuHasAvx2() {
  __builtin_cpu_init();
  // Both AVX2 and FMA must be reported before the Avx2 path counts as available.
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// The path asked for by CAPYRA_PRIMS, when it names one that runs here.
TSimdPath StartPath() {
  if (const char* wanted = std::getenv("CAPYRA_PRIMS")) {
    for (TSimdPath p : kAllSimdPaths) {
      if (std::strcmp(wanted, SimdPathName(p)) == 0 && SimdPathAvailable(p)) return p;
    }
  }
  return BestSimdPath();
}

std::atomic<TSimdPath>& Active() {
  // Built on first use, so the environment is read only once.
  static std::atomic<TSimdPath> path{StartPath()};
  return path;
}

}  // namespace

bool SimdPathAvailable(TSimdPath path) {
  static const bool avx2 = CpuHasAvx2();
  return path != TSimdPath::Avx2 || avx2;
}

TSimdPath BestSimdPath() { return SimdPathAvailable(TSimdPath::Avx2) ? TSimdPath::Avx2 : TSimdPath::Sse2; }

TSimdPath ActiveSimdPath() { return Active().load(std::memory_order_relaxed); }

TSimdPath ForceSimdPath(TSimdPath path) {
  if (!SimdPathAvailable(path)) path = BestSimdPath();
  Active().store(path, std::memory_order_relaxed);
  return path;
}

const char* SimdPathName(TSimdPath path) {
  switch (path) {
    case TSimdPath::Scalar: return "scalar";
    case TSimdPath::Sse2: return "sse2";
    case TSimdPath::Avx2: return "avx2";
  }
  return "?";
}

}  // namespace capyra
