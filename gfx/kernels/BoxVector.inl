// The box-filter row kernels, written once over a vector register type V (see
// gfx/kernels/VectorSse2.h, gfx/kernels/VectorAvx2.h) and included by each instruction-set file inside
// an unnamed namespace. Each processes whole registers and hands the rest of the row to
// `tail`, a narrower path.

template <class V, class Tail>
void ColumnUpdateVec(uint16_t* col, const uint8_t* add, const uint8_t* sub, int32_t n, Tail tail) {
  constexpr int32_t kLanes = V::kBytes / 2;
  int32_t i = 0;
  for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
    auto c0 = V::Add16(V::Load(col + i), V::LoadWidened8(add + i));
    auto c1 = V::Add16(V::Load(col + i + kLanes), V::LoadWidened8(add + i + kLanes));
    if (sub) {
      c0 = V::Sub16(c0, V::LoadWidened8(sub + i));
      c1 = V::Sub16(c1, V::LoadWidened8(sub + i + kLanes));
    }
    V::Store(col + i, c0);
    V::Store(col + i + kLanes, c1);
  }
  if (i < n) tail(col + i, add + i, sub ? sub + i : nullptr, n - i);
}

// The divisor's constants in registers, loaded once per row.
template <class V>
struct TMeanRegisters {
  explicit TMeanRegisters(const TMeanDivisor& d)
      : Half(V::Set1x16(d.Half)), Magic(V::Set1x16(d.Magic)), Divisor(V::Set1x16(d.Divisor)), One(V::Set1x16(1)),
        Shift(d.Shift), Even((d.Divisor & 1) == 0) {}
  typename V::R Half, Magic, Divisor, One;
  int Shift;
  bool Even;
};

// Rounded means of one register of window sums: a multiply-high and shift, then exact
// halves moved down to the even neighbour.
template <class V>
typename V::R WindowMeansOf(const uint16_t* col, int32_t step, int32_t taps, const TMeanRegisters<V>& m) {
  auto sum = V::Load(col);
  for (int32_t k = 1; k < taps; ++k) sum = V::Add16(sum, V::Load(col + k * step));
  const auto n = V::Add16(sum, m.Half);
  auto q = V::Shr16Var(V::MulHi16(n, m.Magic), m.Shift);
  if (m.Even) {
    const auto tie = V::CmpEq16(V::Mul16(q, m.Divisor), n);
    q = V::Sub16(q, V::And(V::And(tie, q), m.One));
  }
  return q;
}

template <class V, class Tail>
void WindowMeansVec(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d, uint8_t* out,
                    Tail tail) {
  if (!d.Usable) return WindowMeansScalar(col, n, step, taps, d, out);
  constexpr int32_t kLanes = V::kBytes / 2;
  // A copy: stores through `out` could otherwise be taken to change the divisor.
  const TMeanRegisters<V> m(d);
  int32_t i = 0;
  for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
    const auto lo = WindowMeansOf<V>(col + i, step, taps, m);
    const auto hi = WindowMeansOf<V>(col + i + kLanes, step, taps, m);
    V::Store(out + i, V::PackBytesInOrder(lo, hi));
  }
  if (i < n) tail(col + i, n - i, step, taps, d, out + i);
}
