// Chooses the kernels once: the widest vector path the processor runs.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "gfx/kernels/Prims.h"

namespace capyra {

namespace {

bool CpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

TPrimsPath BestPath() {
  static const TPrimsPath best = CpuHasAvx2() ? TPrimsPath::AVX2 : TPrimsPath::SSE2;
  return best;
}

// The path asked for by CAPYRA_PRIMS, when it names one that runs here.
TPrimsPath StartPath() {
  const char* wanted = std::getenv("CAPYRA_PRIMS");
  if (wanted) {
    for (TPrimsPath p : {TPrimsPath::Scalar, TPrimsPath::SSE2, TPrimsPath::AVX2}) {
      if (std::strcmp(wanted, PrimsPathName(p)) == 0 && PrimsPathAvailable(p)) return p;
    }
  }
  return BestPath();
}

std::atomic<TPrimsPath>& ActivePath() {
  static std::atomic<TPrimsPath> path{StartPath()};
  return path;
}

std::atomic<const TPrimsKernels*>& Active() {
  static std::atomic<const TPrimsKernels*> active{&PrimsFor(ActivePath().load())};
  return active;
}

}  // namespace

bool PrimsPathAvailable(TPrimsPath path) {
  switch (path) {
    case TPrimsPath::Scalar:
    case TPrimsPath::SSE2:
      return true;
    case TPrimsPath::AVX2:
      return CpuHasAvx2();
  }
  return false;
}

const TPrimsKernels& PrimsFor(TPrimsPath path) {
  if (!PrimsPathAvailable(path)) return ScalarPrims();
  switch (path) {
    case TPrimsPath::SSE2:
      return Sse2Prims();
    case TPrimsPath::AVX2:
      return Avx2Prims();
    case TPrimsPath::Scalar:
      break;
  }
  return ScalarPrims();
}

const TPrimsKernels& Prims() { return *Active().load(std::memory_order_relaxed); }

TPrimsPath ActivePrimsPath() { return ActivePath().load(std::memory_order_relaxed); }

void SetPrimsPath(TPrimsPath path) {
  if (!PrimsPathAvailable(path)) path = BestPath();
  ActivePath().store(path, std::memory_order_relaxed);
  Active().store(&PrimsFor(path), std::memory_order_relaxed);
}

const char* PrimsPathName(TPrimsPath path) {
  switch (path) {
    case TPrimsPath::Scalar:
      return "scalar";
    case TPrimsPath::SSE2:
      return "sse2";
    case TPrimsPath::AVX2:
      return "avx2";
  }
  return "?";
}

}  // namespace capyra
