// The vertical pass of the resampler, written once over a vector register type V (see
// gfx/kernels/VectorSse2.h, gfx/kernels/VectorAvx2.h) and included by each instruction-set file inside
// an unnamed namespace. Sixteen-bit intermediate rows are weighted two taps at a time
// with a multiply-add; the sum carries 20 fraction bits and rounds half up.

// Four bytes from any address, as one 32-bit value (a pair of 16-bit weights or a pixel).
inline int32_t Load32(const void* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

template <class V, class Tail>
void VerticalRowVec(const int16_t* const* rows, const int16_t* weights, int32_t taps, int32_t n, uint8_t* out,
                    Tail tail) {
  using R = typename V::R;
  constexpr int32_t kLanes = V::kBytes / 2;  // 16-bit values per register
  const R bias = V::Set1x32(1u << 19);
  const R zero = V::Zero();
  auto load = [](const int16_t* p) { return V::Load(p); };
  int32_t i = 0;
  for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
    R a0 = bias, a1 = bias, a2 = bias, a3 = bias;
    auto accumulate = [&](R r0, R r1, R s0, R s1, R ww) {
      a0 = V::Add32(a0, V::MulAdd16(V::UnpackLo16(r0, r1), ww));
      a1 = V::Add32(a1, V::MulAdd16(V::UnpackHi16(r0, r1), ww));
      a2 = V::Add32(a2, V::MulAdd16(V::UnpackLo16(s0, s1), ww));
      a3 = V::Add32(a3, V::MulAdd16(V::UnpackHi16(s0, s1), ww));
    };
    int32_t k = 0;
    for (; k + 2 <= taps; k += 2) {
      accumulate(load(rows[k] + i), load(rows[k + 1] + i), load(rows[k] + i + kLanes), load(rows[k + 1] + i + kLanes),
                 V::Set1x32(static_cast<uint32_t>(Load32(weights + k))));
    }
    if (k < taps) {
      accumulate(load(rows[k] + i), zero, load(rows[k] + i + kLanes), zero, V::Set1x32(static_cast<uint16_t>(weights[k])));
    }
    const R lo = V::PackSigned32(V::template Sar32<20>(a0), V::template Sar32<20>(a1));
    const R hi = V::PackSigned32(V::template Sar32<20>(a2), V::template Sar32<20>(a3));
    V::Store(out + i, V::PackBytesInOrder(lo, hi));
  }
  if (i < n) {
    std::vector<const int16_t*> rest(static_cast<size_t>(taps));
    for (int32_t k = 0; k < taps; ++k) rest[static_cast<size_t>(k)] = rows[k] + i;
    tail(rest.data(), weights, taps, n - i, out + i);
  }
}
