// Every vector kernel against the scalar reference on random rows: all lengths up to
// a few vectors, unaligned starts, 24- and 32-bit rows, and the bytes around each row
// must stay untouched.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "gfx/kernels/Prims.h"
#include "tests/gfx/PixelTestSupport.h"

namespace capyra {
namespace {

using namespace testing_support;

class PrimsAgreement : public ::testing::TestWithParam<TSimdPath> {
 protected:
  void SetUp() override {
    if (!SimdPathAvailable(GetParam())) GTEST_SKIP() << SimdPathName(GetParam()) << " not available here";
  }
  const TPrimsKernels& Vec() const { return PrimsFor(GetParam()); }
  const TPrimsKernels& Ref() const { return ScalarPrims(); }
};

constexpr size_t kGuard = 40;

// A random buffer of `bytes` payload bytes at offset `shift` with random guard bytes
// around it.
struct Buffer {
  std::vector<uint8_t> data;
  size_t shift;
  Buffer(size_t bytes, size_t shift, std::mt19937& rng) : data(bytes + 2 * kGuard + 8), shift(shift) {
    for (auto& b : data) b = static_cast<uint8_t>(rng());
  }
  uint8_t* At() { return data.data() + kGuard + shift; }
  uint32_t* At32() { return reinterpret_cast<uint32_t*>(At()); }
};

std::vector<int32_t> Lengths() {
  std::vector<int32_t> n;
  for (int32_t i = 0; i <= 80; ++i) n.push_back(i);
  for (int32_t i : {95, 96, 97, 127, 128, 129, 1000, 1021}) n.push_back(i);
  return n;
}

// Overwrites the payload with runs (up to 48 pixels) of transparent, opaque and random pixels (as 32-bit
// words), so that kernels taking shortcuts on whole registers meet every mixture.
void MakeRuns(Buffer& b, size_t bytes, std::mt19937& rng) {
  uint8_t* p = b.At();
  size_t i = 0;
  while (i + 4 <= bytes) {
    const uint32_t kind = rng() % 3;
    for (uint32_t n = 1 + rng() % 48; n > 0 && i + 4 <= bytes; --n, i += 4) {
      const uint32_t v = kind == 0 ? 0u : kind == 1 ? (rng() | 0xFF000000u) : static_cast<uint32_t>(rng());
      std::memcpy(p + i, &v, 4);
    }
  }
}

// Runs `op` on two copies of the same input, once with the vector kernels and once with
// the reference, for every length and a few start offsets; the input is random bytes,
// then runs of transparent, opaque and random pixels.
void Compare(const std::function<void(const TPrimsKernels&, Buffer&, Buffer&, int32_t)>& op, const TPrimsKernels& vec,
             const TPrimsKernels& ref, size_t bytesPerPixel, const char* what) {
  std::mt19937 rng(1234);
  for (int32_t n : Lengths()) {
    for (size_t shift : {size_t{0}, size_t{1}, size_t{4}, size_t{7}}) {
      if (bytesPerPixel == 4 && shift % 4 != 0) continue;  // 32-bit rows are 4-aligned
      for (bool runs : {false, true}) {
        const size_t bytes = static_cast<size_t>(n) * 4;
        Buffer inA(bytes, shift, rng), outA(bytes, shift, rng);
        if (runs) MakeRuns(inA, bytes, rng), MakeRuns(outA, bytes, rng);
        Buffer inB = inA, outB = outA;
        op(vec, inA, outA, n);
        op(ref, inB, outB, n);
        ASSERT_EQ(outA.data, outB.data) << what << " length " << n << " offset " << shift << (runs ? " runs" : "");
        ASSERT_EQ(inA.data, inB.data) << what << " changed its input, length " << n;
      }
    }
  }
}

TEST_P(PrimsAgreement, Fills) {
  for (uint32_t v : {0u, 0xFFFFFFFFu, 0x80C0FF01u}) {
    Compare([&](auto& k, Buffer&, Buffer& o, int32_t n) { k.Fill32(o.At32(), n, v); }, Vec(), Ref(), 4, "Fill32");
    Compare([&](auto& k, Buffer&, Buffer& o, int32_t n) { k.Fill24(o.At(), n, v); }, Vec(), Ref(), 3, "Fill24");
  }
}

TEST_P(PrimsAgreement, WeightAndScale) {
  const uint16_t weights[][2][4] = {{{256, 256, 256, 256}, {0, 0, 0, 0}},
                                    {{128, 1, 255, 0}, {127 * 128, 300, 0, 65535}},
                                    {{400, 999, 65535, 7}, {1, 2, 3, 60000}}};
  for (const auto& w : weights) {
    Compare([&](auto& k, Buffer& i, Buffer& o, int32_t n) { k.Weight32(i.At32(), o.At32(), n, w[0], w[1]); }, Vec(),
            Ref(), 4, "Weight32");
    Compare([&](auto& k, Buffer& i, Buffer& o, int32_t n) { k.Scale32(i.At32(), o.At32(), n, w[0]); }, Vec(), Ref(), 4,
            "Scale32");
    Compare([&](auto& k, Buffer& i, Buffer& o, int32_t n) { k.Scale32(i.At32(), o.At32(), n, w[1]); }, Vec(), Ref(), 4,
            "Scale32");
  }
  // In place, as FillRect uses it.
  const uint16_t w[4] = {56, 56, 56, 56}, o[4] = {200 * 200, 3, 255 * 200, 0};
  Compare([&](auto& k, Buffer&, Buffer& b, int32_t n) { k.Weight32(b.At32(), b.At32(), n, w, o); }, Vec(), Ref(), 4,
          "Weight32 in place");
}

TEST_P(PrimsAgreement, Blend24) {
  for (int32_t alpha : {1, 2, 100, 128, 255}) {
    Compare([&](auto& k, Buffer&, Buffer& o, int32_t n) { k.Blend24(o.At(), n, 0x00FF8001, alpha); }, Vec(), Ref(), 3,
            "Blend24");
  }
}

TEST_P(PrimsAgreement, BitCountCopies) {
  Compare([&](auto& k, Buffer& i, Buffer& o, int32_t n) { k.Copy24To32(i.At(), o.At32(), n); }, Vec(), Ref(), 4,
          "Copy24To32");
  Compare([&](auto& k, Buffer& i, Buffer& o, int32_t n) { k.Copy32To24(i.At32(), o.At(), n); }, Vec(), Ref(), 4,
          "Copy32To24");
  // Source rows of three-byte pixels start anywhere.
  std::mt19937 rng(5);
  for (int32_t n : Lengths()) {
    for (size_t shift : {size_t{1}, size_t{3}, size_t{6}}) {
      Buffer src(static_cast<size_t>(n) * 3, shift, rng), a(static_cast<size_t>(n) * 4, 0, rng);
      Buffer b = a;
      Vec().Copy24To32(src.At(), a.At32(), n);
      Ref().Copy24To32(src.At(), b.At32(), n);
      ASSERT_EQ(a.data, b.data) << n;
      Buffer s32(static_cast<size_t>(n) * 4, 0, rng), c(static_cast<size_t>(n) * 3, shift, rng);
      Buffer d = c;
      Vec().Copy32To24(s32.At32(), c.At(), n);
      Ref().Copy32To24(s32.At32(), d.At(), n);
      ASSERT_EQ(c.data, d.data) << n;
    }
  }
}

// The copies between bit counts read whole registers: a source row that ends right before
// an unreadable page must not be read past its end (a stray read would stop the test).
TEST_P(PrimsAgreement, BitCountCopiesReadNothingPastTheSourceRow) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  auto* base = static_cast<uint8_t*>(map);
  std::memset(base, 0x5A, page);
  ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);
  std::vector<uint8_t> out(4 * 1100), expected(4 * 1100);
  for (int32_t n : Lengths()) {
    const uint8_t* src24 = base + page - 3 * static_cast<size_t>(n);
    Vec().Copy24To32(src24, reinterpret_cast<uint32_t*>(out.data()), n);
    Ref().Copy24To32(src24, reinterpret_cast<uint32_t*>(expected.data()), n);
    ASSERT_EQ(out, expected) << n;
    const auto* src32 = reinterpret_cast<const uint32_t*>(base + page - 4 * static_cast<size_t>(n));
    Vec().Copy32To24(src32, out.data(), n);
    Ref().Copy32To24(src32, expected.data(), n);
    ASSERT_EQ(out, expected) << n;
  }
  munmap(map, 2 * page);
}

TEST_P(PrimsAgreement, AlphaKernels) {
  Compare([&](auto& k, Buffer&, Buffer& o, int32_t n) { k.SetAlpha32(o.At32(), n); }, Vec(), Ref(), 4, "SetAlpha32");
  Compare([&](auto& k, Buffer&, Buffer& o, int32_t n) { k.Premultiply32(o.At32(), n); }, Vec(), Ref(), 4,
          "Premultiply32");
}

TEST_P(PrimsAgreement, MulShiftBytes) {
  const struct {
    uint32_t k;
    int32_t shift;
  } cases[] = {{128, 7}, {0, 8}, {255, 8}, {192, 7}, {150, 6}, {255, 0}, {255, 1}, {200, 3}, {77, 8}};
  for (const auto& c : cases) {
    Compare([&](auto& k, Buffer&, Buffer& o, int32_t n) { k.MulShiftBytes(o.At(), 3 * n, c.k, c.shift); }, Vec(), Ref(),
            3, "MulShiftBytes");
  }
}

TEST_P(PrimsAgreement, AddSubBytes) {
  const uint8_t add[4] = {16, 0, 255, 3}, sub[4] = {0, 40, 0, 200};
  for (int32_t ch : {3, 4}) {
    Compare([&](auto& k, Buffer&, Buffer& o, int32_t n) { k.AddSubBytes(o.At(), n, ch, add, sub); }, Vec(), Ref(),
            static_cast<size_t>(ch), "AddSubBytes");
  }
}

TEST_P(PrimsAgreement, BlendOverAndCompose) {
  for (int32_t alpha : {-1000, -256, -200, -1, 1, 99, 128, 255, 256, 500}) {
    Compare([&](auto& k, Buffer& i, Buffer& o, int32_t n) { k.BlendOver32(i.At32(), o.At32(), n, alpha); }, Vec(),
            Ref(), 4, "BlendOver32");
  }
  for (int32_t alpha : {0, 1, 64, 128, 254, 255}) {
    Compare([&](auto& k, Buffer& i, Buffer& o, int32_t n) { k.ComposeBytes(i.At(), o.At(), 3 * n, alpha); }, Vec(),
            Ref(), 3, "ComposeBytes");
  }
}

INSTANTIATE_TEST_SUITE_P(VectorPaths, PrimsAgreement, ::testing::Values(TSimdPath::Sse2, TSimdPath::Avx2), PathName);

}  // namespace
}  // namespace capyra
