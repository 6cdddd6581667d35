#include "output/PngEncoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "gfx/kernels/RowBands.h"

namespace capyra {

namespace {

// The row scheduler's cost of deflating one byte: about as much as copying 32 pixels.
constexpr int64_t kDeflateCostPerByte = 32;

// IDAT data is split into chunks of this size, so no chunk length comes near 2^31.
constexpr size_t kIdatChunk = 1u << 20;

enum : uint8_t { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth, kFilterCount };

void PutBigEndian(std::string& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out.append(b, 4);
}

void PutChunk(std::string& out, const char type[4], const uint8_t* data, size_t size) {
  PutBigEndian(out, static_cast<uint32_t>(size));
  const size_t typeAt = out.size();
  out.append(type, 4);
  if (size) out.append(reinterpret_cast<const char*>(data), size);
  const uint32_t crc = libdeflate_crc32(0, out.data() + typeAt, size + 4);
  PutBigEndian(out, crc);
}

// One image row as PNG samples: R, G, B (and A) from B, G, R (, A).
void RawRow(const TDIB& image, int32_t y, TPngAlpha alpha, uint8_t* dst) {
  const uint8_t* src = image.ScanLine(y);
  const int32_t w = image.Width();
  if (image.BitCount() == 24) {
    for (int32_t x = 0; x < w; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  } else if (alpha == TPngAlpha::None) {
    for (int32_t x = 0; x < w; ++x, src += 4, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  } else {
    for (int32_t x = 0; x < w; ++x, src += 4, dst += 4) {
      const unsigned a = src[3];
      if (a == 255 || a == 0) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      } else {
        dst[0] = static_cast<uint8_t>(std::min(255u, src[2] * 255u / a));
        dst[1] = static_cast<uint8_t>(std::min(255u, src[1] * 255u / a));
        dst[2] = static_cast<uint8_t>(std::min(255u, src[0] * 255u / a));
      }
      dst[3] = static_cast<uint8_t>(a);
    }
  }
}

// Every filter of one row at once, with the sums of the results' absolute values (bytes
// read as signed). Written so that the compiler turns it into vector code.
void FilterAll(const uint8_t* __restrict cur, const uint8_t* __restrict left, const uint8_t* __restrict prev,
               const uint8_t* __restrict upLeft, uint8_t* __restrict none, uint8_t* __restrict sub,
               uint8_t* __restrict up, uint8_t* __restrict avg, uint8_t* __restrict paeth, size_t n,
               uint32_t sums[kFilterCount]) {
  uint32_t sNone = 0, sSub = 0, sUp = 0, sAvg = 0, sPaeth = 0;
  for (size_t i = 0; i < n; ++i) {
    const int16_t x = cur[i], a = left[i], b = prev[i], c = upLeft[i];
    const int16_t pa = static_cast<int16_t>(b > c ? b - c : c - b);
    const int16_t pb = static_cast<int16_t>(a > c ? a - c : c - a);
    const int16_t p2 = static_cast<int16_t>(a + b - 2 * c);
    const int16_t pc = static_cast<int16_t>(p2 < 0 ? -p2 : p2);
    const int16_t bc = pb <= pc ? b : c;
    const int16_t pred = (pa <= pb && pa <= pc) ? a : bc;
    const uint8_t fn = static_cast<uint8_t>(x);
    const uint8_t fs = static_cast<uint8_t>(x - a);
    const uint8_t fu = static_cast<uint8_t>(x - b);
    const uint8_t fa = static_cast<uint8_t>(x - ((a + b) >> 1));
    const uint8_t fp = static_cast<uint8_t>(x - pred);
    none[i] = fn;
    sub[i] = fs;
    up[i] = fu;
    avg[i] = fa;
    paeth[i] = fp;
    sNone += static_cast<uint32_t>(static_cast<int8_t>(fn) < 0 ? -static_cast<int8_t>(fn) : static_cast<int8_t>(fn));
    sSub += static_cast<uint32_t>(static_cast<int8_t>(fs) < 0 ? -static_cast<int8_t>(fs) : static_cast<int8_t>(fs));
    sUp += static_cast<uint32_t>(static_cast<int8_t>(fu) < 0 ? -static_cast<int8_t>(fu) : static_cast<int8_t>(fu));
    sAvg += static_cast<uint32_t>(static_cast<int8_t>(fa) < 0 ? -static_cast<int8_t>(fa) : static_cast<int8_t>(fa));
    sPaeth += static_cast<uint32_t>(static_cast<int8_t>(fp) < 0 ? -static_cast<int8_t>(fp) : static_cast<int8_t>(fp));
  }
  sums[kFilterNone] = sNone;
  sums[kFilterSub] = sSub;
  sums[kFilterUp] = sUp;
  sums[kFilterAverage] = sAvg;
  sums[kFilterPaeth] = sPaeth;
}

// Writes the row through every filter into Out[f] and returns the filter whose result
// has the smallest sum of absolute values, the usual estimate of what compresses best.
// Cur and Prev are preceded by Bpp zero bytes (the pixel left of the first one); Prev is
// all zeros for the first row.
uint8_t FilterRow(const uint8_t* cur, const uint8_t* prev, size_t n, int bpp, std::array<uint8_t*, kFilterCount>& out) {
  std::array<uint32_t, kFilterCount> sums{};
  FilterAll(cur, cur - bpp, prev, prev - bpp, out[kFilterNone], out[kFilterSub], out[kFilterUp], out[kFilterAverage],
            out[kFilterPaeth], n, sums.data());
  return static_cast<uint8_t>(std::min_element(sums.begin(), sums.end()) - sums.begin());
}

struct TCompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using TCompressor = std::unique_ptr<libdeflate_compressor, TCompressorDeleter>;

// How rows are filtered. Screen pictures (flat areas, repeated glyphs) compress best
// unfiltered, because deflate finds their repetitions in the raw bytes; photographs need
// the filter that best predicts each row.
enum class TFilterStrategy { NoFilter, PerRow };

// Writes rows [first, last) of the filtered stream (filter byte + filtered row).
void FilterRows(const TDIB& image, TPngAlpha alpha, int bpp, TFilterStrategy strategy, int32_t first, int32_t last,
                uint8_t* dst) {
  const size_t rowBytes = static_cast<size_t>(image.Width()) * bpp;
  if (strategy == TFilterStrategy::NoFilter) {
    for (int32_t y = first; y < last; ++y, dst += rowBytes + 1) {
      dst[0] = kFilterNone;
      RawRow(image, y, alpha, dst + 1);
    }
    return;
  }
  // Each source row has Bpp zero bytes in front: the pixel left of the first one.
  const size_t padded = rowBytes + static_cast<size_t>(bpp);
  std::vector<uint8_t> scratch(padded * 2 + rowBytes * kFilterCount);
  uint8_t* prev = scratch.data() + bpp;
  uint8_t* cur = prev + padded;
  std::array<uint8_t*, kFilterCount> candidates;
  for (int f = 0; f < kFilterCount; ++f) candidates[f] = scratch.data() + padded * 2 + rowBytes * f;
  // The row above the first one is converted here, so that bands need not wait for each other.
  if (first > 0) RawRow(image, first - 1, alpha, prev);
  else std::memset(prev, 0, rowBytes);
  for (int32_t y = first; y < last; ++y, dst += rowBytes + 1) {
    RawRow(image, y, alpha, cur);
    const uint8_t f = FilterRow(cur, prev, rowBytes, bpp, candidates);
    dst[0] = f;
    std::memcpy(dst + 1, candidates[f], rowBytes);
    std::swap(prev, cur);
  }
}

// The trial needs no more than this level to tell the strategies apart.
constexpr int kTrialLevel = 6;

// Picks the strategy by compressing every eighth band of 32 rows both ways: the first
// quarter of those bands, and the rest only when the first quarter leaves the two within
// a tenth of each other. Small pictures are filtered row by row without a trial.
TFilterStrategy ChooseStrategy(const TDIB& image, TPngAlpha alpha, int bpp, int level) {
  constexpr int32_t kBand = 32, kEvery = 8;
  const int32_t h = image.Height();
  if (h < kBand * 2) return TFilterStrategy::PerRow;
  const size_t lineBytes = static_cast<size_t>(image.Width()) * bpp + 1;
  std::vector<int32_t> bands;
  for (int32_t y = 0; y + kBand <= h; y += kBand * kEvery) bands.push_back(y);
  std::array<size_t, 2> sizes{};
  auto trial = [&](int32_t index, size_t from, size_t to) {
    const auto strategy = index == 0 ? TFilterStrategy::NoFilter : TFilterStrategy::PerRow;
    TCompressor c(libdeflate_alloc_compressor(std::min(level, kTrialLevel)));
    if (!c) throw std::bad_alloc();
    std::vector<uint8_t> band(lineBytes * kBand);
    std::vector<uint8_t> packed(libdeflate_deflate_compress_bound(c.get(), band.size()));
    for (size_t i = from; i < to; ++i) {
      FilterRows(image, alpha, bpp, strategy, bands[i], bands[i] + kBand, band.data());
      sizes[static_cast<size_t>(index)] +=
          libdeflate_deflate_compress(c.get(), band.data(), band.size(), packed.data(), packed.size());
    }
  };
  // The two trials run side by side where the row scheduler's helper is free.
  auto stage = [&](size_t from, size_t to) {
    const int64_t cost = static_cast<int64_t>((to - from) * kBand * lineBytes) * kDeflateCostPerByte;
    ForRowHalves(2, cost, [&](int32_t first, int32_t last, int32_t) {
      for (int32_t index = first; index < last; ++index) trial(index, from, to);
    });
  };
  const size_t first = std::max<size_t>(1, bands.size() / 4);
  stage(0, first);
  const size_t small = std::min(sizes[0], sizes[1]), large = std::max(sizes[0], sizes[1]);
  if (large * 10 < small * 11) stage(first, bands.size());
  return sizes[0] <= sizes[1] ? TFilterStrategy::NoFilter : TFilterStrategy::PerRow;
}

// Where a raw deflate stream's last block starts, and how many bits of its last byte are
// unused; false for a stream zlib cannot read to its end.
bool FindFinalBlock(const uint8_t* data, size_t size, uint64_t& finalHeaderBit, int& unusedBits) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  std::vector<uint8_t> sink(1u << 16);
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  finalHeaderBit = 0;
  bool finalBlockEnded = false, ok = false;
  for (;;) {
    z.next_out = sink.data();
    z.avail_out = static_cast<uInt>(sink.size());
    const int r = inflate(&z, Z_BLOCK);
    if (r == Z_STREAM_END) {
      ok = finalBlockEnded && z.avail_in == 0;
      break;
    }
    if (r != Z_OK) break;
    // At the end of a block (128): after the last one (64) the unused bits of its last
    // byte count, which zlib drops when it then finishes the stream; after any other one
    // the next block's header starts here.
    if (z.data_type & 128) {
      if (z.data_type & 64) {
        unusedBits = z.data_type & 7;
        finalBlockEnded = true;
      } else {
        finalHeaderBit = uint64_t{z.total_in} * 8 - (z.data_type & 7);
      }
    }
  }
  inflateEnd(&z);
  return ok;
}

// Deflates Data as one zlib stream into Out. On two cores the data is deflated in two
// parts at once; the first part's last block is then marked as not the last, an empty
// stored block brings it to a byte boundary, and the second part follows.
bool DeflateZlib(const std::vector<uint8_t>& data, size_t splitAt, int level, std::vector<uint8_t>& out) {
  const size_t size = data.size();
  std::array<std::vector<uint8_t>, 2> parts;
  std::array<uint32_t, 2> adlers{};
  std::array<bool, 2> done{};
  const size_t bounds[3] = {0, splitAt, size};
  auto part = [&](int32_t index) {
    const size_t from = bounds[index], len = bounds[index + 1] - from;
    TCompressor c(libdeflate_alloc_compressor(level));
    if (!c) return;
    std::vector<uint8_t>& p = parts[static_cast<size_t>(index)];
    p.resize(libdeflate_deflate_compress_bound(c.get(), len) + 8);
    const size_t n = libdeflate_deflate_compress(c.get(), data.data() + from, len, p.data(), p.size());
    if (n == 0) return;
    p.resize(n);
    adlers[static_cast<size_t>(index)] = libdeflate_adler32(1, data.data() + from, len);
    if (index == 0) {
      uint64_t bit = 0;
      int unused = 0;
      if (!FindFinalBlock(p.data(), p.size(), bit, unused)) return;
      p[bit / 8] = static_cast<uint8_t>(p[bit / 8] & ~(1u << (bit % 8)));
      if (unused < 3) p.push_back(0);
      p.insert(p.end(), {0x00, 0x00, 0xFF, 0xFF});
    }
    done[static_cast<size_t>(index)] = true;
  };
  const int64_t cost = static_cast<int64_t>(size) * kDeflateCostPerByte;
  const bool split = splitAt > 0 && splitAt < size && RowSharingWanted(cost);
  if (split) {
    ForRowHalves(2, cost, [&](int32_t first, int32_t last, int32_t) {
      for (int32_t index = first; index < last; ++index) part(index);
    });
  }
  out.clear();
  // One stream on this thread when the parts could not be made (helper busy, one core).
  if (!split || !done[0] || !done[1]) {
    TCompressor c(libdeflate_alloc_compressor(level));
    if (!c) return false;
    out.resize(libdeflate_zlib_compress_bound(c.get(), size));
    const size_t n = libdeflate_zlib_compress(c.get(), data.data(), size, out.data(), out.size());
    out.resize(n);
    return n != 0;
  }
  const uint32_t adler = static_cast<uint32_t>(
      adler32_combine(adlers[0], adlers[1], static_cast<z_off_t>(size - splitAt)));
  out.reserve(parts[0].size() + parts[1].size() + 6);
  out.insert(out.end(), {0x78, 0xDA});  // deflate, 32 KiB window, best compression
  out.insert(out.end(), parts[0].begin(), parts[0].end());
  out.insert(out.end(), parts[1].begin(), parts[1].end());
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(adler >> (8 * i)));
  return true;
}

}  // namespace

bool EncodePng(const TDIB& image, TPngAlpha alpha, int level, std::string& out) {
  const int32_t w = image.Width(), h = image.Height();
  if (image.Empty() || w <= 0 || h <= 0) return false;
  if (image.BitCount() != 24 && image.BitCount() != 32) return false;
  if (alpha != TPngAlpha::None && image.BitCount() != 32) return false;
  const int bpp = alpha == TPngAlpha::None ? 3 : 4;
  const size_t lineBytes = static_cast<size_t>(w) * bpp + 1;
  level = std::clamp(level, 1, 12);

  try {
    // The quick level is for copies that are read at once: unfiltered and in one stream,
    // since a trial or a second part would cost as much as they save.
    const bool quick = level <= kPngQuickLevel;
    const TFilterStrategy strategy = quick ? TFilterStrategy::NoFilter : ChooseStrategy(image, alpha, bpp, level);
    // Unfiltered screen pictures reach the filtered size one level lower: deflate finds
    // their long repetitions early.
    if (strategy == TFilterStrategy::NoFilter && level > 1) --level;
    std::vector<uint8_t> filtered(lineBytes * static_cast<size_t>(h));
    ForRowBands(h, int64_t{h} * w * 4, [&](int32_t first, int32_t last) {
      FilterRows(image, alpha, bpp, strategy, first, last, filtered.data() + lineBytes * static_cast<size_t>(first));
    });
    // The first part ends a little early: it is read once more to find its last block.
    std::vector<uint8_t> zdata;
    const size_t splitAt = !quick && filtered.size() > (1u << 20) ? lineBytes * static_cast<size_t>(h * 2 / 5) : 0;
    if (!DeflateZlib(filtered, splitAt, level, zdata)) return false;
    const size_t zsize = zdata.size();

    std::string file;
    file.reserve(zsize + 64 + (zsize / kIdatChunk + 1) * 12);
    static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    file.append(kSignature, 8);
    uint8_t ihdr[13] = {};
    for (int i = 0; i < 4; ++i) {
      ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (24 - 8 * i));
      ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (24 - 8 * i));
    }
    ihdr[8] = 8;                 // bits per sample
    ihdr[9] = bpp == 4 ? 6 : 2;  // RGBA or RGB
    PutChunk(file, "IHDR", ihdr, sizeof ihdr);
    for (size_t at = 0; at < zsize; at += kIdatChunk)
      PutChunk(file, "IDAT", zdata.data() + at, std::min(kIdatChunk, zsize - at));
    PutChunk(file, "IEND", nullptr, 0);
    out.append(file);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace capyra
