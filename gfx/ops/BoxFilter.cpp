#include "gfx/ops/BoxFilter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "gfx/PixelClip.h"
#include "gfx/kernels/BoxKernels.h"
#include "gfx/kernels/RowBands.h"
#include "gfx/ops/Borders.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

namespace {

// The row scheduler's cost of filtering `bytePasses` bytes once each: a byte costs about
// as much as two and a half pixels copied.
int64_t FilterCost(int64_t bytePasses) { return bytePasses * 5 / 2; }

// One mean-filter run: output row j (outW pixels) is the mean of the windows over input
// rows j .. j + h - 1, each input row being outW + w - 1 pixels wide.
struct TBoxRun {
  int32_t Channels = 4;
  int32_t OutW = 0, OutH = 0;
  int32_t MaskW = 1, MaskH = 1;
  // Copies input row i (InW() pixels) into the buffer.
  std::function<void(int32_t i, uint8_t* row)> FetchRow;
  // Where output row j goes.
  std::function<uint8_t*(int32_t j)> OutRow;
  int32_t InW() const { return OutW + MaskW - 1; }
};

void RunRowsWide(const TBoxRun& run, int32_t j0, int32_t j1) {
  // Column sums beyond 16 bits: the scalar reference with 32-bit sums.
  const int32_t ch = run.Channels, inN = run.InW() * ch, outN = run.OutW * ch;
  const uint32_t d = static_cast<uint32_t>(run.MaskW) * static_cast<uint32_t>(run.MaskH);
  std::vector<uint32_t> col(static_cast<size_t>(inN), 0);
  std::vector<std::vector<uint8_t>> ring(static_cast<size_t>(run.MaskH), std::vector<uint8_t>(static_cast<size_t>(inN)));
  for (int32_t k = 0; k < run.MaskH; ++k) {
    auto& row = ring[static_cast<size_t>((j0 + k) % run.MaskH)];
    run.FetchRow(j0 + k, row.data());
    for (int32_t i = 0; i < inN; ++i) col[i] += row[i];
  }
  for (int32_t j = j0; j < j1; ++j) {
    if (j > j0) {
      auto& row = ring[static_cast<size_t>((j + run.MaskH - 1) % run.MaskH)];
      for (int32_t i = 0; i < inN; ++i) col[i] -= row[i];
      run.FetchRow(j + run.MaskH - 1, row.data());
      for (int32_t i = 0; i < inN; ++i) col[i] += row[i];
    }
    uint8_t* out = run.OutRow(j);
    for (int32_t lane = 0; lane < ch; ++lane) {
      uint64_t sum = 0;
      for (int32_t k = 0; k < run.MaskW; ++k) sum += col[lane + k * ch];
      for (int32_t i = lane; i < outN; i += ch) {
        out[i] = static_cast<uint8_t>(std::min<uint64_t>(DivRoundHalfEven<uint64_t>(sum, d), 255));
        if (i + ch < outN) sum = sum + col[i + run.MaskW * ch] - col[i];
      }
    }
  }
}

void RunRows(const TBoxRun& run, const TMeanDivisor& div, const TBoxKernels& k, int32_t j0, int32_t j1) {
  if (!div.Usable || run.MaskH > 257) return RunRowsWide(run, j0, j1);
  const int32_t ch = run.Channels, inN = run.InW() * ch, outN = run.OutW * ch;
  std::vector<uint16_t> col(static_cast<size_t>(inN), 0);
  std::vector<std::vector<uint8_t>> ring(static_cast<size_t>(run.MaskH), std::vector<uint8_t>(static_cast<size_t>(inN)));
  std::vector<uint8_t> leaving(static_cast<size_t>(inN));
  for (int32_t i = 0; i < run.MaskH; ++i) {
    auto& row = ring[static_cast<size_t>((j0 + i) % run.MaskH)];
    run.FetchRow(j0 + i, row.data());
    k.ColumnUpdate(col.data(), row.data(), nullptr, inN);
  }
  for (int32_t j = j0; j < j1; ++j) {
    if (j > j0) {
      // The slot of the row leaving the window takes the row entering it.
      auto& row = ring[static_cast<size_t>((j + run.MaskH - 1) % run.MaskH)];
      leaving.swap(row);
      run.FetchRow(j + run.MaskH - 1, row.data());
      k.ColumnUpdate(col.data(), row.data(), leaving.data(), inN);
    }
    k.WindowMeans(col.data(), outN, ch, run.MaskW, div, run.OutRow(j));
  }
}

// Runs the filter, on two threads for large images. Input rows that the other thread's
// outputs may overwrite are copied before either thread starts.
void Run(TBoxRun run, bool inPlace) {
  if (run.OutW <= 0 || run.OutH <= 0) return;
  const TMeanDivisor div = MakeMeanDivisor(run.MaskW * run.MaskH);
  const TBoxKernels& kernels = BoxKernelsFor(ActiveSimdPath());
  const int64_t work = static_cast<int64_t>(run.OutW) * run.OutH * run.Channels;
  const int32_t inN = run.InW() * run.Channels;
  const int32_t mid = run.OutH / 2;
  std::vector<uint8_t> saved;
  int32_t savedLo = 0, savedHi = 0;
  const int64_t cost = FilterCost(work * 2);  // a column and a row pass
  if (inPlace && RowSharingWanted(cost) && run.OutH >= 2 * run.MaskH) {
    savedLo = std::max(0, mid - run.MaskH + 1);
    savedHi = std::min(run.OutH + run.MaskH - 1, mid + run.MaskH - 1);
    saved.resize(static_cast<size_t>(savedHi - savedLo) * inN);
    for (int32_t i = savedLo; i < savedHi; ++i) run.FetchRow(i, &saved[static_cast<size_t>(i - savedLo) * inN]);
    auto direct = run.FetchRow;
    run.FetchRow = [&, direct](int32_t i, uint8_t* row) {
      if (i >= savedLo && i < savedHi) std::memcpy(row, &saved[static_cast<size_t>(i - savedLo) * inN], static_cast<size_t>(inN));
      else direct(i, row);
    };
  } else if (inPlace) {
    RunRows(run, div, kernels, 0, run.OutH);
    return;
  }
  ForRowHalves(run.OutH, cost, [&](int32_t j0, int32_t j1, int32_t) { RunRows(run, div, kernels, j0, j1); });
}

bool Filterable(const TDIB& b) { return !b.Empty() && (b.BitCount() == 24 || b.BitCount() == 32); }

// Index of a position outside [lo, hi) under a border mode; -1 for the constant border.
int32_t BorderIndex(int32_t i, int32_t lo, int32_t hi, int32_t mode, int32_t memLo, int32_t memHi) {
  if (i >= lo && i < hi) return i;
  const int32_t n = hi - lo;
  switch (mode) {
    case kBorderConst:
      return -1;
    case kBorderRepl:
      return std::clamp(i, lo, hi - 1);
    case kBorderWrap: {
      const int32_t m = ((i - lo) % n + n) % n;
      return lo + m;
    }
    case kBorderMirror:
    case kBorderMirrorR: {
      // Reflect back and forth until inside; a single pixel has nothing to mirror.
      if (n == 1) return lo;
      const int32_t period = mode == kBorderMirror ? 2 * (n - 1) : 2 * n;
      int32_t m = ((i - lo) % period + period) % period;
      if (mode == kBorderMirror) return lo + (m < n ? m : period - m);
      return lo + (m < n ? m : period - 1 - m);
    }
    default:  // in memory
      return std::clamp(i, memLo, memHi - 1);
  }
}

}  // namespace

void BoxFilter(TDIB& b, TRect r, TPoint mask, TPoint anchor) {
  if (!Filterable(b)) return;
  const int32_t w = mask.X, h = mask.Y, ax = anchor.X, ay = anchor.Y;
  if (w < 1 || h < 1 || ax < 0 || ay < 0 || ax >= w || ay >= h) return;
  if (b.Width() < r.Left + w + 2 * ax || b.Height() < r.Top + h + 2 * ay) return;
  const TRect area = PixelBounds(b);
  if (r.Left < area.Left || r.Top < area.Top || r.Right > area.Right || r.Bottom > area.Bottom) return;
  if (r.Width() < w || r.Height() < h) return;
  const int32_t ps = b.PixelSize();
  uint8_t* bits = b.Bits();
  const intptr_t stride = b.WidthBytes();
  TBoxRun run;
  run.Channels = ps;
  run.OutW = r.Width() - w + 1;
  run.OutH = r.Height() - h + 1;
  run.MaskW = w;
  run.MaskH = h;
  const size_t inBytes = static_cast<size_t>(r.Width()) * ps;
  run.FetchRow = [=](int32_t i, uint8_t* row) {
    std::memcpy(row, bits + (r.Top + i) * stride + static_cast<intptr_t>(r.Left) * ps, inBytes);
  };
  run.OutRow = [=](int32_t j) { return bits + (r.Top + ay + j) * stride + static_cast<intptr_t>(r.Left + ax) * ps; };
  Run(std::move(run), true);
}

namespace {

// All passes of a blur at once: each pass is a stage that takes the previous stage's rows
// as they are finished, so a row goes through every pass while it is still in the cache.
// Stage s keeps the rows its windows need and the running column sums; a row it emits
// goes straight into the next stage's ring. The result is that of filtering the grown
// picture pass after pass.
class TBlurPipeline {
 public:
  TBlurPipeline(TDIB& b, TRect r, int32_t rx, int32_t ry, int32_t passes, const TMeanDivisor& div,
                const TBoxKernels& kernels, const std::function<const uint8_t*(int32_t)>& sourceRow)
      : b_(b), r_(r), rx_(rx), ry_(ry), passes_(passes), div_(div), k_(kernels), sourceRow_(sourceRow) {
    ch_ = b.PixelSize();
    w_ = r.Width() + 2 * rx;
    h_ = r.Height() + 2 * ry;
    rowBytes_ = static_cast<size_t>(w_) * ch_;
    slots_ = 2 * ry + 2;
    stages_.resize(static_cast<size_t>(passes));
    for (auto& st : stages_) {
      st.Ring.resize(rowBytes_ * slots_);
      st.Col.assign(rowBytes_, 0);
    }
  }

  // Produces the final rows [c0, c1) of the grown picture (ry <= c0 < c1 <= h - ry)
  // into R of the bitmap.
  void Run(int32_t c0, int32_t c1) {
    c0_ = c0;
    c1_ = c1;
    const int32_t s0 = std::max(0, c0 - passes_ * ry_);
    const int32_t e0 = std::min(h_, c1 + passes_ * ry_);
    for (int32_t s = 0; s < passes_; ++s) stages_[s].First = s0 == 0 ? 0 : s0 + s * ry_;
    for (int32_t i = s0; i < e0; ++i) {
      SourceInto(i, Slot(0, i));
      Receive(0, i);
    }
  }

 private:
  struct TStage {
    std::vector<uint8_t> Ring;
    std::vector<uint16_t> Col;
    int32_t First = 0;
  };

  uint8_t* Slot(int32_t s, int32_t row) {
    return stages_[s].Ring.data() + static_cast<size_t>(row % slots_) * rowBytes_;
  }

  // Row i of the grown picture: a row of R with its edge pixels repeated rx times.
  void SourceInto(int32_t i, uint8_t* out) {
    const uint8_t* src = sourceRow_(std::clamp(i - ry_, 0, r_.Height() - 1));
    const size_t inner = static_cast<size_t>(r_.Width()) * ch_;
    std::memcpy(out + static_cast<size_t>(rx_) * ch_, src, inner);
    for (int32_t x = 0; x < rx_; ++x) {
      std::memcpy(out + static_cast<size_t>(x) * ch_, src, static_cast<size_t>(ch_));
      std::memcpy(out + static_cast<size_t>(rx_) * ch_ + inner + static_cast<size_t>(x) * ch_, src + inner - ch_,
                  static_cast<size_t>(ch_));
    }
  }

  void Receive(int32_t s, int32_t row) {
    TStage& st = stages_[s];
    const int32_t mask = 2 * ry_ + 1;
    k_.ColumnUpdate(st.Col.data(), Slot(s, row), row - mask >= st.First ? Slot(s, row - mask) : nullptr,
                    static_cast<int32_t>(rowBytes_));
    if (st.First == 0 && row < ry_) EmitCopy(s, row);
    if (row - 2 * ry_ >= st.First) EmitComputed(s, row - ry_);
    if (row == h_ - 1) {
      for (int32_t c = std::max(h_ - ry_, st.First); c < h_; ++c) EmitCopy(s, c);
    }
  }

  // Frame rows pass unchanged.
  void EmitCopy(int32_t s, int32_t row) {
    if (s + 1 == passes_) return;
    std::memcpy(Slot(s + 1, row), Slot(s, row), rowBytes_);
    Receive(s + 1, row);
  }

  void EmitComputed(int32_t s, int32_t row) {
    const int32_t interior = (w_ - 2 * rx_) * ch_;
    const uint16_t* col = stages_[s].Col.data();
    if (s + 1 == passes_) {
      if (row >= c0_ && row < c1_) {
        uint8_t* out = b_.ScanLine(r_.Top + row - ry_) + static_cast<intptr_t>(r_.Left) * ch_;
        k_.WindowMeans(col, interior, ch_, 2 * rx_ + 1, div_, out);
      }
      return;
    }
    const uint8_t* in = Slot(s, row);
    uint8_t* out = Slot(s + 1, row);
    const size_t frame = static_cast<size_t>(rx_) * ch_;
    std::memcpy(out, in, frame);
    std::memcpy(out + rowBytes_ - frame, in + rowBytes_ - frame, frame);
    k_.WindowMeans(col, interior, ch_, 2 * rx_ + 1, div_, out + frame);
    Receive(s + 1, row);
  }

  TDIB& b_;
  TRect r_;
  int32_t rx_, ry_, passes_;
  const TMeanDivisor& div_;
  const TBoxKernels& k_;
  const std::function<const uint8_t*(int32_t)>& sourceRow_;
  int32_t ch_ = 4, w_ = 0, h_ = 0, slots_ = 0, c0_ = 0, c1_ = 0;
  size_t rowBytes_ = 0;
  std::vector<TStage> stages_;
};

}  // namespace

void BoxBlur(TDIB& b, TRect r, TPoint size, int32_t passes) {
  if (!Filterable(b) || !b.ClipToClip(r) || passes < 1) return;
  r = Intersect(r, PixelBounds(b));
  if (r.IsEmpty()) return;
  const int32_t rx = std::max(size.X / 2, 0), ry = std::max(size.Y / 2, 0);
  // Each pass filters the grown picture only when it holds a whole mask beside the
  // anchor's frame (the BoxFilter size rule); otherwise nothing changes.
  if (r.Width() < 2 * rx + 1 || r.Height() < 2 * ry + 1) return;
  const TMeanDivisor div = MakeMeanDivisor((2 * rx + 1) * (2 * ry + 1));
  // The pipeline keeps a few rows per pass; very many passes over wide rows go pass
  // after pass instead.
  const int64_t pipelineBytes = static_cast<int64_t>(passes) * (2 * ry + 2) * (r.Width() + 2 * rx) * b.PixelSize();
  if (div.Usable && 2 * ry + 1 <= 257 && pipelineBytes <= (32 << 20)) {
    const int32_t ps = b.PixelSize();
    const int32_t h = r.Height() + 2 * ry;
    const int32_t begin = ry, end = h - ry, mid = begin + (end - begin) / 2;
    // Rows of R that one thread may overwrite while the other still reads them are
    // copied before either starts.
    const int32_t reach = (passes + 1) * ry + 1;
    const int32_t saveLo = std::max(0, mid - ry - reach), saveHi = std::min(r.Height(), mid - ry + reach);
    const size_t rowBytes = static_cast<size_t>(r.Width()) * ps;
    std::vector<uint8_t> saved(static_cast<size_t>(std::max(saveHi - saveLo, 0)) * rowBytes);
    for (int32_t y = saveLo; y < saveHi; ++y) {
      std::memcpy(&saved[static_cast<size_t>(y - saveLo) * rowBytes],
                  b.ScanLine(r.Top + y) + static_cast<intptr_t>(r.Left) * ps, rowBytes);
    }
    const std::function<const uint8_t*(int32_t)> sourceRow = [&](int32_t y) -> const uint8_t* {
      if (y >= saveLo && y < saveHi) return &saved[static_cast<size_t>(y - saveLo) * rowBytes];
      return b.ScanLine(r.Top + y) + static_cast<intptr_t>(r.Left) * ps;
    };
    const TBoxKernels& kernels = BoxKernelsFor(ActiveSimdPath());
    const int64_t work = static_cast<int64_t>(r.Width()) * r.Height() * ps * passes;
    ForRowHalves(end - begin, FilterCost(work), [&](int32_t c0, int32_t c1, int32_t) {
      TBlurPipeline pipeline(b, r, rx, ry, passes, div, kernels, sourceRow);
      pipeline.Run(begin + c0, begin + c1);
    });
    return;
  }
  TDIB work(r.Width() + 2 * rx, r.Height() + 2 * ry, b.BitCount(), true);
  CopyWithBorder(b, work, 0, 0, true, TRect{rx, ry, rx, ry}, r);
  for (int32_t i = 0; i < passes; ++i) BoxFilter(work, work.BoundsRect(), TPoint{2 * rx + 1, 2 * ry + 1}, TPoint{rx, ry});
  CopyTo(work, b, r.Left, r.Top, TRect{rx, ry, work.Width() - rx, work.Height() - ry});
}

void BoxFilterTo(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t borderMode, TPoint mask, TRect r) {
  if (!Filterable(src) || src.BitCount() != dest.BitCount() || dest.Empty()) return;
  const int32_t w = mask.X, h = mask.Y;
  if (w < 1 || h < 1) return;
  const bool inMemory = borderMode == kBorderInMem || (borderMode & 0xF0) != 0;
  if (!inMemory && (borderMode < kBorderConst || borderMode > kBorderMirrorR)) return;
  if (!src.ClipToClip(r)) return;
  r = Intersect(r, PixelBounds(src));
  // Only pixels inside dest's clip rectangle are written.
  TRect out = Intersect(Offset(r, x - r.Left, y - r.Top), dest.ClipRect());
  out = Intersect(out, PixelBounds(dest));
  if (out.IsEmpty()) return;
  if (src.Image() == dest.Image()) {
    TDIB copy;
    CopyDetached(src, copy);
    return BoxFilterTo(copy, dest, x, y, borderMode, mask, r);
  }
  const int32_t ax = (w - 1) / 2, ay = (h - 1) / 2;
  const int32_t ps = src.PixelSize();
  const TRect mem = PixelBounds(src);
  const int32_t mode = inMemory ? kBorderInMem : borderMode;
  // Output pixel (ox, oy) filters source pixel (ox - x + r.Left, oy - y + r.Top).
  const int32_t sx0 = out.Left - x + r.Left, sy0 = out.Top - y + r.Top;
  TBoxRun run;
  run.Channels = ps;
  run.OutW = out.Width();
  run.OutH = out.Height();
  run.MaskW = w;
  run.MaskH = h;
  std::vector<int32_t> columns(static_cast<size_t>(run.InW()));
  for (int32_t i = 0; i < run.InW(); ++i) columns[i] = BorderIndex(sx0 - ax + i, r.Left, r.Right, mode, mem.Left, mem.Right);
  const uint8_t* sbits = src.Bits();
  const intptr_t sstride = src.WidthBytes();
  const int32_t inW = run.InW();
  const int32_t* cols = columns.data();
  run.FetchRow = [=](int32_t i, uint8_t* row) {
    const int32_t sy = BorderIndex(sy0 - ay + i, r.Top, r.Bottom, mode, mem.Top, mem.Bottom);
    if (sy < 0) {
      std::memset(row, 0, static_cast<size_t>(inW) * ps);
      return;
    }
    const uint8_t* s = sbits + sy * sstride;
    for (int32_t c = 0; c < inW; ++c) {
      const int32_t* columns = cols;
      if (columns[c] < 0) std::memset(row + c * ps, 0, static_cast<size_t>(ps));
      else std::memcpy(row + c * ps, s + static_cast<intptr_t>(columns[c]) * ps, static_cast<size_t>(ps));
    }
  };
  uint8_t* dbits = dest.Bits();
  const intptr_t dstride = dest.WidthBytes();
  run.OutRow = [=](int32_t j) { return dbits + (out.Top + j) * dstride + static_cast<intptr_t>(out.Left) * ps; };
  Run(std::move(run), false);
}

}  // namespace capyra
