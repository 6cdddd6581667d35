#pragma once
// The comparisons on one thread: while a TOneThread lives, our operations keep every row on
// the calling thread (as CAPYRA_ROW_BAND_PIXELS=0 does) and OpenCV runs its loops on one
// thread too. "<operation>/capyra_1t" against "<operation>/opencv_1t" (and the peers that
// have one thread only: pixman, memset, memcpy) shows what the kernels alone do;
// "<operation>/capyra" against "<operation>/opencv" what each does with its own threads.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchImages.h"

namespace capyra::bench {

class TOneThread {
 public:
  TOneThread();
  ~TOneThread();
  TOneThread(const TOneThread&) = delete;
  TOneThread& operator=(const TOneThread&) = delete;

 private:
  int64_t rowBandThreshold_;
  int openCvThreads_;
};

template <void (*Fn)(benchmark::State&)>
void OnOneThread(benchmark::State& state) {
  const TOneThread one;
  Fn(state);
}

// Registers fn as "<operation>/<impl>" (its own threads) and "<operation>/<impl>_1t".
#define CAPYRA_BENCH_BOTH(fn, operation, impl) \
  CAPYRA_BENCH(fn, operation, impl);           \
  BENCHMARK(::capyra::bench::OnOneThread<fn>)->Name(operation "/" impl "_1t")->Unit(benchmark::kMicrosecond)

}  // namespace capyra::bench
