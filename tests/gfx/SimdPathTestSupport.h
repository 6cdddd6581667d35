#pragma once
// Runs a test body once on every SIMD path of the resampling, warp and box-filter kernels
// that this processor has, and restores the path that was active before.
#include <gtest/gtest.h>

#include "gfx/kernels/SimdPath.h"

namespace capyra::testing_support {

class EachSimdPath {
 public:
  EachSimdPath() : saved_(ActiveSimdPath()) {}
  ~EachSimdPath() { ForceSimdPath(saved_); }
  template <typename F>
  void Run(F&& body) {
    for (TSimdPath p : {TSimdPath::Scalar, TSimdPath::Sse2, TSimdPath::Avx2}) {
      if (static_cast<int>(p) > static_cast<int>(BestSimdPath())) continue;
      ForceSimdPath(p);
      SCOPED_TRACE(testing::Message() << "SIMD path " << static_cast<int>(p));
      body(p);
    }
  }

 private:
  TSimdPath saved_;
};

}  // namespace capyra::testing_support
