// Vector kernels written once over a small set of 16-bit-lane operations. Included
// inside an anonymous namespace by each instruction-set file, after it has defined
// `V` (the register type and its operations) for that instruction set, so every file
// gets its own private copy compiled for its own instructions.
//
// Every kernel handles whole vectors and leaves the rest of the row to the scalar
// reference kernel, so tails agree with it by construction.
//
// Required of V: type R; constexpr int kBytes; Load, Store, Zero, Set1x32, Set1x16,
// Set4x16 (a 4-lane pattern repeated), LoadPattern, UnpackLo8, UnpackHi8, Pack16,
// Mul16, MulHi16, Add16, Sub16, Shr16<n>, Shr16Var, Or, And, AndNot, AddSat8, SubSat8,
// SubSat16, Min16, AlphaLanes16 (each pixel's alpha into its four lanes), AllZero,
// AllEqual32.
//
// Where a whole register of pixels would come out unchanged (already opaque, or under a
// transparent source) nothing is stored: the result is the same and the memory traffic
// smaller.

// All pixels handled by whole vectors of 32-bit pixels.
constexpr int kPx = V::kBytes / 4;

inline void VFill32(uint32_t* dst, int32_t count, uint32_t value) {
  if (count >= 256) {
    // The processor's string store writes whole cache lines without reading them
    // first, which vector stores cannot: for long runs it is the fastest fill.
    void* d = dst;
    size_t n = static_cast<size_t>(count);
    __asm__ volatile("rep stosl" : "+D"(d), "+c"(n) : "a"(value) : "memory");
    return;
  }
  const V::R v = V::Set1x32(value);
  int32_t i = 0;
  for (; i + 4 * kPx <= count; i += 4 * kPx) {
    V::Store(dst + i, v);
    V::Store(dst + i + kPx, v);
    V::Store(dst + i + 2 * kPx, v);
    V::Store(dst + i + 3 * kPx, v);
  }
  for (; i + kPx <= count; i += kPx) V::Store(dst + i, v);
  if (i < count) ScalarPrims().Fill32(dst + i, count - i, value);
}

// Byte pattern of a three-byte pixel repeated over three registers.
struct Pattern3 {
  V::R p[3];
  explicit Pattern3(const uint8_t bytes[3]) {
    alignas(32) uint8_t buf[3 * V::kBytes];
    for (int i = 0; i < 3 * V::kBytes; ++i) buf[i] = bytes[i % 3];
    for (int k = 0; k < 3; ++k) p[k] = V::Load(buf + k * V::kBytes);
  }
};

inline void VFill24(uint8_t* dst, int32_t count, uint32_t bgr) {
  const uint8_t b[3] = {static_cast<uint8_t>(bgr), static_cast<uint8_t>(bgr >> 8), static_cast<uint8_t>(bgr >> 16)};
  const Pattern3 pat(b);
  const int32_t step = V::kBytes;  // pixels per three registers
  int32_t i = 0;
  for (; i + step <= count; i += step) {
    uint8_t* d = dst + 3 * i;
    V::Store(d, pat.p[0]);
    V::Store(d + V::kBytes, pat.p[1]);
    V::Store(d + 2 * V::kBytes, pat.p[2]);
  }
  if (i < count) ScalarPrims().Fill24(dst + 3 * i, count - i, bgr);
}

inline void VWeight32(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t w[4], const uint16_t o[4]) {
  const V::R vw = V::Set4x16(w), vo = V::Set4x16(o), z = V::Zero();
  int32_t i = 0;
  for (; i + kPx <= count; i += kPx) {
    const V::R s = V::Load(src + i);
    const V::R lo = V::Shr16<8>(V::Add16(V::Mul16(V::UnpackLo8(s, z), vw), vo));
    const V::R hi = V::Shr16<8>(V::Add16(V::Mul16(V::UnpackHi8(s, z), vw), vo));
    V::Store(dst + i, V::Pack16(lo, hi));
  }
  if (i < count) ScalarPrims().Weight32(src + i, dst + i, count - i, w, o);
}

// min(255, (x * f) >> 8) on 16-bit lanes holding bytes, for any 16-bit f.
inline V::R ScaleLanes(V::R x, V::R f) {
  const V::R low = V::Shr16<8>(V::Mul16(x, f));
  const V::R high = V::MulHi16(x, f);  // non-zero exactly when the result passes 255
  return V::Or(low, V::Shl16<8>(V::Min16(high, V::Set1x16(1))));
}

inline void VScale32(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t f[4]) {
  const V::R vf = V::Set4x16(f), z = V::Zero();
  int32_t i = 0;
  for (; i + kPx <= count; i += kPx) {
    const V::R s = V::Load(src + i);
    V::Store(dst + i, V::Pack16(ScaleLanes(V::UnpackLo8(s, z), vf), ScaleLanes(V::UnpackHi8(s, z), vf)));
  }
  if (i < count) ScalarPrims().Scale32(src + i, dst + i, count - i, f);
}

inline void VBlend24(uint8_t* row, int32_t count, uint32_t color, int32_t alpha) {
  uint8_t k[3];
  for (int j = 0; j < 3; ++j) k[j] = static_cast<uint8_t>((((color >> (8 * j)) & 0xFF) * static_cast<uint32_t>(alpha)) >> 8);
  const Pattern3 pat(k);
  const V::R inv = V::Set1x16(static_cast<uint16_t>(256 - alpha)), z = V::Zero();
  const int32_t step = V::kBytes;
  int32_t i = 0;
  for (; i + step <= count; i += step) {
    uint8_t* d = row + 3 * i;
    for (int r = 0; r < 3; ++r) {
      const V::R c = V::Load(d + r * V::kBytes);
      const V::R lo = V::Shr16<8>(V::Mul16(V::UnpackLo8(c, z), inv));
      const V::R hi = V::Shr16<8>(V::Mul16(V::UnpackHi8(c, z), inv));
      // The two parts never sum past 255.
      V::Store(d + r * V::kBytes, V::Add8(V::Pack16(lo, hi), pat.p[r]));
    }
  }
  if (i < count) ScalarPrims().Blend24(row + 3 * i, count - i, color, alpha);
}

inline void VSetAlpha32(uint32_t* row, int32_t count) {
  const V::R a = V::Set1x32(0xFF000000u);
  int32_t i = 0;
  // Four registers at a time, with one test for the common case of all opaque.
  for (; i + 4 * kPx <= count; i += 4 * kPx) {
    const V::R p0 = V::Load(row + i), p1 = V::Load(row + i + kPx);
    const V::R p2 = V::Load(row + i + 2 * kPx), p3 = V::Load(row + i + 3 * kPx);
    if (V::AllEqual32(V::And(V::And(V::And(p0, p1), V::And(p2, p3)), a), a)) continue;
    V::Store(row + i, V::Or(p0, a));
    V::Store(row + i + kPx, V::Or(p1, a));
    V::Store(row + i + 2 * kPx, V::Or(p2, a));
    V::Store(row + i + 3 * kPx, V::Or(p3, a));
  }
  for (; i + kPx <= count; i += kPx) {
    const V::R p = V::Load(row + i);
    if (!V::AllEqual32(V::And(p, a), a)) V::Store(row + i, V::Or(p, a));
  }
  if (i < count) ScalarPrims().SetAlpha32(row + i, count - i);
}

// round(x / 255) for 0 <= x <= 65280 on 16-bit lanes.
inline V::R Div255Round(V::R x) {
  const V::R t = V::Add16(x, V::Set1x16(128));
  return V::Shr16<8>(V::Add16(t, V::Shr16<8>(t)));
}

inline void VPremultiply32(uint32_t* row, int32_t count) {
  const V::R z = V::Zero(), alphaMask = V::Set1x32(0xFF000000u);
  int32_t i = 0;
  for (; i + kPx <= count; i += kPx) {
    const V::R p = V::Load(row + i);
    if (V::AllEqual32(V::And(p, alphaMask), alphaMask)) continue;  // opaque: unchanged
    const V::R lo = V::UnpackLo8(p, z), hi = V::UnpackHi8(p, z);
    const V::R rlo = Div255Round(V::Mul16(lo, V::AlphaLanes16(lo)));
    const V::R rhi = Div255Round(V::Mul16(hi, V::AlphaLanes16(hi)));
    V::Store(row + i, V::Or(V::AndNot(alphaMask, V::Pack16(rlo, rhi)), V::And(p, alphaMask)));
  }
  if (i < count) ScalarPrims().Premultiply32(row + i, count - i);
}

inline void VMulShiftBytes(uint8_t* bytes, int32_t count, uint32_t k, int32_t shift) {
  const V::R vk = V::Set1x16(static_cast<uint16_t>(k)), z = V::Zero();
  const V::R bias = V::Set1x16(static_cast<uint16_t>(shift > 0 ? (1u << (shift - 1)) - 1 : 0));
  const V::R odd = V::Set1x16(shift > 0 ? 1 : 0);
  const V::R v255 = V::Set1x16(255);
  auto lanes = [&](V::R x) {
    const V::R p = V::Mul16(x, vk);
    // Halves go to even: add one less than half, plus one when the quotient is odd.
    const V::R q = V::Shr16Var(V::Add16(V::Add16(p, bias), V::And(V::Shr16Var(p, shift), odd)), shift);
    return V::SubSat16(q, V::SubSat16(q, v255));  // min(q, 255)
  };
  int32_t i = 0;
  for (; i + V::kBytes <= count; i += V::kBytes) {
    const V::R b = V::Load(bytes + i);
    V::Store(bytes + i, V::Pack16(lanes(V::UnpackLo8(b, z)), lanes(V::UnpackHi8(b, z))));
  }
  if (i < count) ScalarPrims().MulShiftBytes(bytes + i, count - i, k, shift);
}

inline void VAddSubBytes(uint8_t* row, int32_t count, int32_t channels, const uint8_t add[4], const uint8_t sub[4]) {
  int32_t i = 0;
  if (channels == 4) {
    uint32_t a = 0, s = 0;
    for (int j = 0; j < 4; ++j) a |= uint32_t{add[j]} << (8 * j), s |= uint32_t{sub[j]} << (8 * j);
    const V::R va = V::Set1x32(a), vs = V::Set1x32(s);
    for (; i + kPx <= count; i += kPx) {
      uint8_t* d = row + 4 * i;
      V::Store(d, V::SubSat8(V::AddSat8(V::Load(d), va), vs));
    }
  } else {
    const Pattern3 pa(add), ps(sub);
    for (; i + V::kBytes <= count; i += V::kBytes) {
      uint8_t* d = row + 3 * i;
      for (int r = 0; r < 3; ++r) {
        uint8_t* q = d + r * V::kBytes;
        V::Store(q, V::SubSat8(V::AddSat8(V::Load(q), pa.p[r]), ps.p[r]));
      }
    }
  }
  if (i < count) ScalarPrims().AddSubBytes(row + channels * i, count - i, channels, add, sub);
}

// s + (((d + 1) * (255 - s.A)) >> 8) on 16-bit lanes of s and d, packed with saturation.
inline V::R OverLanes(V::R s, V::R d) {
  const V::R inv = V::Sub16(V::Set1x16(255), V::AlphaLanes16(s));
  const V::R t = V::Shr16<8>(V::Mul16(V::Add16(d, V::Set1x16(1)), inv));
  return V::Add16(s, t);
}

inline void VBlendOver32(const uint32_t* src, uint32_t* dst, int32_t count, int32_t alpha) {
  if (alpha == 0) return;
  const V::R z = V::Zero();
  int32_t i = 0;
  const V::R alphaMask = V::Set1x32(0xFF000000u);
  if (alpha >= 256) {
    for (; i + kPx <= count; i += kPx) {
      const V::R s = V::Load(src + i);
      if (V::AllZero(s)) continue;  // transparent: the destination stays
      if (V::AllEqual32(V::And(s, alphaMask), alphaMask)) {  // opaque: the source replaces
        V::Store(dst + i, s);
        continue;
      }
      const V::R d = V::Load(dst + i);
      // Both sums are at most 510: packing saturates them to 255.
      V::Store(dst + i, V::Pack16(OverLanes(V::UnpackLo8(s, z), V::UnpackLo8(d, z)),
                                  OverLanes(V::UnpackHi8(s, z), V::UnpackHi8(d, z))));
    }
  } else if (alpha > 0) {
    const V::R va = V::Set1x16(static_cast<uint16_t>(alpha));
    for (; i + kPx <= count; i += kPx) {
      const V::R s = V::Load(src + i);
      if (V::AllZero(s)) continue;
      const V::R d = V::Load(dst + i);
      const V::R slo = V::Shr16<8>(V::Mul16(V::UnpackLo8(s, z), va));
      const V::R shi = V::Shr16<8>(V::Mul16(V::UnpackHi8(s, z), va));
      V::Store(dst + i, V::Pack16(OverLanes(slo, V::UnpackLo8(d, z)), OverLanes(shi, V::UnpackHi8(d, z))));
    }
  } else {
    // d + (((s - d) * w) >> 8) equals (d * (256 - w) + s * w) >> 8, which stays unsigned.
    const int32_t w = -alpha < 256 ? -alpha : 256;
    const V::R vw = V::Set1x16(static_cast<uint16_t>(w)), vinv = V::Set1x16(static_cast<uint16_t>(256 - w));
    auto mix = [&](V::R s, V::R d) { return V::Shr16<8>(V::Add16(V::Mul16(d, vinv), V::Mul16(s, vw))); };
    for (; i + kPx <= count; i += kPx) {
      const V::R s = V::Load(src + i), d = V::Load(dst + i);
      V::Store(dst + i, V::Pack16(mix(V::UnpackLo8(s, z), V::UnpackLo8(d, z)), mix(V::UnpackHi8(s, z), V::UnpackHi8(d, z))));
    }
  }
  if (i < count) ScalarPrims().BlendOver32(src + i, dst + i, count - i, alpha);
}

inline void VComposeBytes(const uint8_t* src, uint8_t* dst, int32_t count, int32_t alpha) {
  const V::R va = V::Set1x16(static_cast<uint16_t>(alpha)), vinv = V::Set1x16(static_cast<uint16_t>(255 - alpha));
  const V::R z = V::Zero();
  auto mix = [&](V::R s, V::R d) { return Div255Round(V::Add16(V::Mul16(s, va), V::Mul16(d, vinv))); };
  int32_t i = 0;
  for (; i + V::kBytes <= count; i += V::kBytes) {
    const V::R s = V::Load(src + i), d = V::Load(dst + i);
    V::Store(dst + i, V::Pack16(mix(V::UnpackLo8(s, z), V::UnpackLo8(d, z)), mix(V::UnpackHi8(s, z), V::UnpackHi8(d, z))));
  }
  if (i < count) ScalarPrims().ComposeBytes(src + i, dst + i, count - i, alpha);
}

// The kernel table of this instruction set. The copies between bit counts are written for
// each instruction set apart and handed in.
inline TPrimsKernels VectorPrims(decltype(TPrimsKernels::Copy24To32) copy24To32,
                                 decltype(TPrimsKernels::Copy32To24) copy32To24) {
  return TPrimsKernels{
      .Fill32 = VFill32,
      .Fill24 = VFill24,
      .Weight32 = VWeight32,
      .Scale32 = VScale32,
      .Blend24 = VBlend24,
      .Copy24To32 = copy24To32,
      .Copy32To24 = copy32To24,
      .SetAlpha32 = VSetAlpha32,
      .Premultiply32 = VPremultiply32,
      .MulShiftBytes = VMulShiftBytes,
      .AddSubBytes = VAddSubBytes,
      .BlendOver32 = VBlendOver32,
      .ComposeBytes = VComposeBytes,
  };
}
