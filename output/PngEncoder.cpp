#include "output/PngEncoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "gfx/PixelMemory.h"
#include "gfx/kernels/RowBands.h"
#include "output/DeflateBlocks.h"
#include "output/PngFilterKernels.h"
#include "output/ResidueDeflate.h"

namespace capyra {

namespace {

// The row scheduler's cost of deflating one byte: about as much as copying 32 pixels.
constexpr int64_t kDeflateCostPerByte = 32;

// IDAT data is split into chunks of this size, so no chunk length comes near 2^31.
constexpr size_t kIdatChunk = 1u << 20;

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
void RawRow(const TDIB& image, int32_t y, TPngAlpha alpha, const TPngFilterKernels& kernels, uint8_t* dst) {
  const uint8_t* src = image.ScanLine(y);
  const int32_t w = image.Width();
  if (alpha == TPngAlpha::None) {
    kernels.Samples(src, image.BitCount() / 8, w, dst);
    return;
  }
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

struct TCompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using TCompressor = std::unique_ptr<libdeflate_compressor, TCompressorDeleter>;

// Bytes in a buffer that is not cleared first: large buffers are only written, and
// clearing them would cost as much as filling them. Large ones are mapped on their own
// (gfx/PixelMemory.h), so they take few page faults and go back to the system at once.
class TBytes {
 public:
  explicit TBytes(size_t capacity) : data_(AllocatePixelMemory(capacity)), capacity_(capacity) {}
  ~TBytes() { FreePixelMemory(data_, capacity_); }
  TBytes(const TBytes&) = delete;
  TBytes& operator=(const TBytes&) = delete;
  uint8_t* Data() const { return data_; }
  size_t Capacity() const { return capacity_; }
  size_t Size = 0;

 private:
  uint8_t* data_;
  size_t capacity_;
};

// How rows are filtered. Screen pictures (flat areas, repeated glyphs) compress best
// unfiltered, because deflate finds their repetitions in the raw bytes; photographs need
// the filter that best predicts each row.
enum class TFilterStrategy { NoFilter, PerRow };

// Writes rows [first, last) of the filtered stream (filter byte + filtered row). Per row,
// the filter whose bytes have the smallest sum of magnitudes, the usual estimate of what
// compresses best (ties to the simpler filter).
void FilterRows(const TDIB& image, TPngAlpha alpha, int bpp, TFilterStrategy strategy, int32_t first, int32_t last,
                uint8_t* dst) {
  const size_t rowBytes = static_cast<size_t>(image.Width()) * bpp;
  const TPngFilterKernels& kernels = PngFilterKernelsFor(ActiveSimdPath());
  if (strategy == TFilterStrategy::NoFilter) {
    for (int32_t y = first; y < last; ++y, dst += rowBytes + 1) {
      dst[0] = kPngFilterNone;
      RawRow(image, y, alpha, kernels, dst + 1);
    }
    return;
  }
  // Each source row has Bpp zero bytes in front: the pixel left of the first one.
  const size_t padded = rowBytes + static_cast<size_t>(bpp);
  std::vector<uint8_t> scratch(padded * 2, 0);
  uint8_t* prev = scratch.data() + bpp;
  uint8_t* cur = prev + padded;
  // The row above the first one is converted here, so that parts need not wait for each other.
  if (first > 0) RawRow(image, first - 1, alpha, kernels, prev);
  const int32_t n = static_cast<int32_t>(rowBytes);
  for (int32_t y = first; y < last; ++y, dst += rowBytes + 1) {
    RawRow(image, y, alpha, kernels, cur);
    std::array<uint64_t, kPngFilterCount> costs{};
    kernels.Costs(cur, prev, n, bpp, costs.data());
    const uint8_t f = static_cast<uint8_t>(std::min_element(costs.begin(), costs.end()) - costs.begin());
    dst[0] = f;
    kernels.Apply(cur, prev, n, bpp, f, dst + 1);
    std::swap(prev, cur);
  }
}

// The trial needs no more than this level to tell the strategies apart.
constexpr int kTrialLevel = 6;

// Picks the strategy by compressing eight bands of 16 rows, spread evenly over the picture,
// both ways (unfiltered with libdeflate, filtered with our matcher, as they will be):
// fewer, taller bands miss what lies between them (a gradient desktop's glows and panels).
// Unfiltered pictures gain from repetitions further apart than a band's rows, so they are
// chosen while their bands take up to a tenth more than the filtered ones. The trial runs
// on the calling thread: its pieces are too short to be worth a helper that may come late,
// and a late one would keep the row scheduler from sharing the long filtering and
// deflating that follow. Small pictures are filtered row by row without a trial.
TFilterStrategy ChooseStrategy(const TDIB& image, TPngAlpha alpha, int bpp, int level) {
  constexpr int32_t kBand = 16, kMaxBands = 8;
  const int32_t h = image.Height();
  if (h < kBand * 2) return TFilterStrategy::PerRow;
  const int32_t count = std::min(kMaxBands, h / (kBand * 2));
  const size_t lineBytes = static_cast<size_t>(image.Width()) * bpp + 1;
  // Band tops in the order they are tried: every other band first, spread over the whole
  // picture, then the ones between.
  std::vector<int32_t> tops;
  for (const int32_t start : {0, 1})
    for (int32_t k = start; k < count; k += 2)
      tops.push_back(static_cast<int32_t>(int64_t{h - kBand} * (2 * k + 1) / (2 * count)));
  TCompressor c(libdeflate_alloc_compressor(std::min(level, kTrialLevel)));
  if (!c) throw std::bad_alloc();
  TBytes band(lineBytes * kBand);
  TBytes packed(libdeflate_deflate_compress_bound(c.get(), band.Capacity()));
  // Compressed sizes: unfiltered, row by row.
  std::array<size_t, 2> sizes{};
  std::vector<uint8_t> residues;
  for (size_t k = 0; k < tops.size(); ++k) {
    // Half the bands decide alone when one way is far ahead (a third smaller, or the
    // unfiltered one a fifth smaller): the rest could not turn it round.
    if (k == (tops.size() + 1) / 2 && (sizes[0] * 3 >= sizes[1] * 4 || sizes[0] * 5 <= sizes[1] * 4)) break;
    const int32_t top = tops[k];
    for (const TFilterStrategy strategy : {TFilterStrategy::NoFilter, TFilterStrategy::PerRow}) {
      FilterRows(image, alpha, bpp, strategy, top, top + kBand, band.Data());
      if (strategy == TFilterStrategy::NoFilter) {
        sizes[0] += libdeflate_deflate_compress(c.get(), band.Data(), band.Capacity(), packed.Data(), packed.Capacity());
      } else {
        residues.clear();
        DeflateResidues(band.Data(), band.Capacity(), true, residues);
        sizes[1] += residues.size();
      }
    }
  }
  return sizes[0] * 10 <= sizes[1] * 11 ? TFilterStrategy::NoFilter : TFilterStrategy::PerRow;
}

// Raw deflate of filtered rows by our own matcher, into a buffer of its bound (pages not
// written are never touched); with Final false it ends at a byte boundary, ready for the
// next part.
std::unique_ptr<TBytes> DeflateResidueBytes(const uint8_t* data, size_t size, bool final) {
  auto p = std::make_unique<TBytes>(DeflateResiduesBound(size) + 6);
  p->Size = DeflateResidues(data, size, final, p->Data());
  return p;
}

// Fills the rows of the filtered stream (fill(first, last) writes rows [first, last) of
// Data, lineBytes each) and deflates them as one zlib stream into Out: filtered rows
// (Residues) with our matcher, unfiltered ones with libdeflate at Level. Where the row
// scheduler's helper is free, each thread fills and deflates a part of the rows, with no
// wait between the two steps; the first part's last block is then marked as not the last,
// an empty stored block brings it to a byte boundary, and the second part follows.
bool FilterAndDeflate(uint8_t* data, int32_t rows, size_t lineBytes, int32_t splitRow, int level, bool residues,
                      const std::function<void(int32_t, int32_t)>& fill, std::unique_ptr<TBytes>& out) {
  const size_t size = lineBytes * static_cast<size_t>(rows);
  const int32_t bounds[3] = {0, splitRow, rows};
  std::array<std::unique_ptr<TBytes>, 2> parts;
  std::array<uint32_t, 2> adlers{};
  std::array<bool, 2> filled{}, done{};
  bool oneThread = false;
  auto part = [&](int32_t index) {
    const size_t from = lineBytes * static_cast<size_t>(bounds[index]);
    const size_t len = lineBytes * static_cast<size_t>(bounds[index + 1]) - from;
    fill(bounds[index], bounds[index + 1]);
    filled[static_cast<size_t>(index)] = true;
    if (residues) {
      parts[static_cast<size_t>(index)] = DeflateResidueBytes(data + from, len, index == 1);
      adlers[static_cast<size_t>(index)] = libdeflate_adler32(1, data + from, len);
      done[static_cast<size_t>(index)] = true;
      return;
    }
    TCompressor c(libdeflate_alloc_compressor(level));
    if (!c) return;
    // Room for the empty stored block after the first part.
    const size_t capacity = libdeflate_deflate_compress_bound(c.get(), len) + 5;
    auto p = std::make_unique<TBytes>(capacity);
    p->Size = libdeflate_deflate_compress(c.get(), data + from, len, p->Data(), capacity);
    if (p->Size == 0) return;
    adlers[static_cast<size_t>(index)] = libdeflate_adler32(1, data + from, len);
    if (index == 0) {
      uint64_t bit = 0;
      int unused = 0;
      if (!FindFinalDeflateBlock(p->Data(), p->Size, bit, unused)) return;
      uint8_t* d = p->Data();
      d[bit / 8] = static_cast<uint8_t>(d[bit / 8] & ~(1u << (bit % 8)));
      if (unused < 3) d[p->Size++] = 0;
      for (const uint8_t b : {0x00, 0x00, 0xFF, 0xFF}) d[p->Size++] = b;
    }
    parts[static_cast<size_t>(index)] = std::move(p);
    done[static_cast<size_t>(index)] = true;
  };
  const int64_t cost = static_cast<int64_t>(size) * kDeflateCostPerByte;
  const bool split = splitRow > 0 && splitRow < rows && RowSharingWanted(cost);
  if (split) {
    const std::thread::id caller = std::this_thread::get_id();
    std::array<std::atomic<bool>, 2> taken{};
    ForRowHalves(2, cost, [&](int32_t first, int32_t last, int32_t) {
      // Both parts on this thread (the helper busy): one stream spares finding the seam.
      if (last - first == 2) {
        oneThread = true;
        return;
      }
      // This thread takes the first part, which ends with the search for its last block
      // and is made the longer one, so that it is this thread that finishes last: the row
      // scheduler takes a caller left waiting for its helper as a sign of a busy machine.
      const size_t mine = std::this_thread::get_id() == caller ? 0 : 1;
      part(static_cast<int32_t>(taken[mine].exchange(true) ? (taken[1 - mine].store(true), 1 - mine) : mine));
    });
  }
  // One stream on this thread when the parts could not be made.
  if (!split || oneThread || !done[0] || !done[1]) {
    for (int32_t index = 0; index < 2; ++index)
      if (!filled[static_cast<size_t>(index)]) fill(bounds[index], bounds[index + 1]);
    if (residues) {
      out = std::make_unique<TBytes>(DeflateResiduesBound(size) + 6);
      uint8_t* d = out->Data();
      d[0] = 0x78;  // deflate, 32 KiB window
      d[1] = 0xDA;  // best compression, header check
      const size_t n = DeflateResidues(data, size, true, d + 2);
      const uint32_t adler = libdeflate_adler32(1, data, size);
      for (int i = 0; i < 4; ++i) d[2 + n + i] = static_cast<uint8_t>(adler >> (24 - 8 * i));
      out->Size = n + 6;
      return true;
    }
    TCompressor c(libdeflate_alloc_compressor(level));
    if (!c) return false;
    const size_t capacity = libdeflate_zlib_compress_bound(c.get(), size);
    out = std::make_unique<TBytes>(capacity);
    out->Size = libdeflate_zlib_compress(c.get(), data, size, out->Data(), capacity);
    return out->Size != 0;
  }
  const uint32_t adler = static_cast<uint32_t>(
      adler32_combine(adlers[0], adlers[1], static_cast<z_off_t>(size - lineBytes * static_cast<size_t>(splitRow))));
  out = std::make_unique<TBytes>(parts[0]->Size + parts[1]->Size + 6);
  uint8_t* d = out->Data();
  d[0] = 0x78;  // deflate, 32 KiB window
  d[1] = 0xDA;  // best compression, header check
  size_t at = 2;
  for (const auto& p : parts) {
    std::memcpy(d + at, p->Data(), p->Size);
    at += p->Size;
  }
  for (int i = 3; i >= 0; --i) d[at++] = static_cast<uint8_t>(adler >> (8 * i));
  out->Size = at;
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
    TBytes filtered(lineBytes * static_cast<size_t>(h));
    // The first part, on the calling thread, is read once more to find its last block
    // (about a sixth of the time it takes to deflate). It takes three fifths of the rows,
    // so that it stays the longer part even where the lower rows deflate more slowly (as
    // on both desktop pictures, by up to half): a caller left waiting for its helper
    // reads to the row scheduler as a busy machine and stops the sharing for a while.
    const int32_t splitRow = !quick && filtered.Capacity() > (1u << 20) ? static_cast<int32_t>(int64_t{h} * 3 / 5) : 0;
    std::unique_ptr<TBytes> zdata;
    const auto fill = [&](int32_t first, int32_t last) {
      FilterRows(image, alpha, bpp, strategy, first, last, filtered.Data() + lineBytes * static_cast<size_t>(first));
    };
    const bool residues = strategy == TFilterStrategy::PerRow && !quick;
    if (!FilterAndDeflate(filtered.Data(), h, lineBytes, splitRow, level, residues, fill, zdata)) return false;
    const size_t zsize = zdata->Size;

    // Written straight into Out, which is put back as it was should memory run out.
    const size_t outSize = out.size();
    try {
      out.reserve(outSize + zsize + 64 + (zsize / kIdatChunk + 1) * 12);
      static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
      out.append(kSignature, 8);
      uint8_t ihdr[13] = {};
      for (int i = 0; i < 4; ++i) {
        ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (24 - 8 * i));
      }
      ihdr[8] = 8;                 // bits per sample
      ihdr[9] = bpp == 4 ? 6 : 2;  // RGBA or RGB
      PutChunk(out, "IHDR", ihdr, sizeof ihdr);
      for (size_t at = 0; at < zsize; at += kIdatChunk)
        PutChunk(out, "IDAT", zdata->Data() + at, std::min(kIdatChunk, zsize - at));
      PutChunk(out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
      out.resize(outSize);
      throw;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace capyra
