// The PNG row filters, written once over a vector register type V (see
// gfx/kernels/VectorSse2.h, gfx/kernels/VectorAvx2.h) and included by each
// instruction-set file inside an unnamed namespace. Each processes whole registers and
// hands the rest of the row to a narrower path.

// The Paeth predictor of every byte: the distances are taken in 16-bit lanes, the choice
// is made on the bytes.
template <class V>
typename V::R PaethPredictorVec(typename V::R a, typename V::R b, typename V::R c) {
  const auto zero = V::Zero();
  auto notA = [&](auto a16, auto b16, auto c16, auto& notB) {
    const auto bc = V::Sub16(b16, c16), ac = V::Sub16(a16, c16), abc = V::Add16(ac, bc);
    const auto pa = V::Max16(bc, V::Sub16(zero, bc));
    const auto pb = V::Max16(ac, V::Sub16(zero, ac));
    const auto pc = V::Max16(abc, V::Sub16(zero, abc));
    notB = V::CmpGt16(pb, pc);
    return V::Or(V::CmpGt16(pa, pb), V::CmpGt16(pa, pc));
  };
  typename V::R notBLo, notBHi;
  const auto notALo = notA(V::UnpackLo8(a, zero), V::UnpackLo8(b, zero), V::UnpackLo8(c, zero), notBLo);
  const auto notAHi = notA(V::UnpackHi8(a, zero), V::UnpackHi8(b, zero), V::UnpackHi8(c, zero), notBHi);
  // The masks (0 or -1 per lane) packed back to bytes in the bytes' order.
  const auto notAll = V::PackSigned16(notALo, notAHi), notB = V::PackSigned16(notBLo, notBHi);
  const auto bOrC = V::Or(V::And(notB, c), V::AndNot(notB, b));
  return V::Or(V::And(notAll, bOrC), V::AndNot(notAll, a));
}

// (a + b) >> 1 for every byte: the rounded-up mean less the dropped half.
template <class V>
typename V::R FloorMeanVec(typename V::R a, typename V::R b) {
  return V::Sub8(V::AvgUp8(a, b), V::And(V::Xor(a, b), V::Set1x8(1)));
}

// |byte| read as signed, as an unsigned byte (128 for -128).
template <class V>
typename V::R SignedMagnitudeVec(typename V::R v) {
  return V::Min8(v, V::Sub8(V::Zero(), v));
}

template <class V, class Tail>
void PngFilterCostsVec(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint64_t costs[kPngFilterCount],
                       Tail tail) {
  auto sNone = V::Zero(), sSub = V::Zero(), sUp = V::Zero(), sAvg = V::Zero(), sPaeth = V::Zero();
  int32_t i = 0;
  for (; i + V::kBytes <= n; i += V::kBytes) {
    const auto x = V::Load(cur + i), a = V::Load(cur + i - bpp), b = V::Load(prev + i), c = V::Load(prev + i - bpp);
    sNone = V::Add64(sNone, V::SumBytes64(SignedMagnitudeVec<V>(x)));
    sSub = V::Add64(sSub, V::SumBytes64(SignedMagnitudeVec<V>(V::Sub8(x, a))));
    sUp = V::Add64(sUp, V::SumBytes64(SignedMagnitudeVec<V>(V::Sub8(x, b))));
    sAvg = V::Add64(sAvg, V::SumBytes64(SignedMagnitudeVec<V>(V::Sub8(x, FloorMeanVec<V>(a, b)))));
    sPaeth = V::Add64(sPaeth, V::SumBytes64(SignedMagnitudeVec<V>(V::Sub8(x, PaethPredictorVec<V>(a, b, c)))));
  }
  uint64_t rest[kPngFilterCount] = {};
  // The rest reads its left neighbours from the row itself, so it needs no padding of its own.
  if (i < n) tail(cur + i, prev + i, n - i, bpp, rest);
  costs[kPngFilterNone] = V::SumLanes64(sNone) + rest[kPngFilterNone];
  costs[kPngFilterSub] = V::SumLanes64(sSub) + rest[kPngFilterSub];
  costs[kPngFilterUp] = V::SumLanes64(sUp) + rest[kPngFilterUp];
  costs[kPngFilterAverage] = V::SumLanes64(sAvg) + rest[kPngFilterAverage];
  costs[kPngFilterPaeth] = V::SumLanes64(sPaeth) + rest[kPngFilterPaeth];
}

template <class V, class Tail>
void PngFilterApplyVec(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint8_t filter, uint8_t* out,
                       Tail tail) {
  int32_t i = 0;
  switch (filter) {
    case kPngFilterSub:
      for (; i + V::kBytes <= n; i += V::kBytes) V::Store(out + i, V::Sub8(V::Load(cur + i), V::Load(cur + i - bpp)));
      break;
    case kPngFilterUp:
      for (; i + V::kBytes <= n; i += V::kBytes) V::Store(out + i, V::Sub8(V::Load(cur + i), V::Load(prev + i)));
      break;
    case kPngFilterAverage:
      for (; i + V::kBytes <= n; i += V::kBytes)
        V::Store(out + i, V::Sub8(V::Load(cur + i), FloorMeanVec<V>(V::Load(cur + i - bpp), V::Load(prev + i))));
      break;
    case kPngFilterPaeth:
      for (; i + V::kBytes <= n; i += V::kBytes) {
        const auto a = V::Load(cur + i - bpp), b = V::Load(prev + i), c = V::Load(prev + i - bpp);
        V::Store(out + i, V::Sub8(V::Load(cur + i), PaethPredictorVec<V>(a, b, c)));
      }
      break;
    default:
      for (; i + V::kBytes <= n; i += V::kBytes) V::Store(out + i, V::Load(cur + i));
      break;
  }
  if (i < n) tail(cur + i, prev + i, n - i, bpp, filter, out + i);
}
