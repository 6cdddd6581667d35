// Pixel operations on a 4K screen against the speed of light (memset, memcpy) and the
// nearest operations of pixman and OpenCV, all on the same 3840x2160 pictures. Each peer
// has a table of rows, one per operation, registered as "<operation>/<peer>"; ours and
// OpenCV's also as "<operation>/<peer>_1t", on one thread (bench/OneThread.h).
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "bench/BenchImages.h"
#include "bench/OneThread.h"
#include "gfx/ColorHelpers.h"
#include "gfx/ops/PixelOps.h"

#ifdef CAPYRA_BENCH_PIXMAN
#include <pixman.h>
#endif
#ifdef CAPYRA_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace capyra::bench {
namespace {

constexpr int kW = 3840, kH = 2160;
constexpr int64_t kPixels = int64_t{kW} * kH;

// One pass of an operation over the whole picture.
using TLoop = std::function<void()>;

// A benchmark of one operation: its set-up readies the pictures (outside the timing) and
// returns the loop, which keeps what it needs.
struct TPixelOpRow {
  const char* Operation;
  TLoop (*SetUp)();
};

struct TPeerTable {
  const char* Peer;
  std::span<const TPixelOpRow> Rows;
  bool Threads;  // runs on more than one thread unless told: registered on one thread too
};

// The destination of every operation of one bit count: one buffer shared by capyra and
// its peers, so that all of them write to the same memory (pages, alignment).
TDIBmp& Dest(int bits) {
  static TDIBmp d32(kW, kH, 32), d24(kW, kH, 24);
  return bits == 32 ? d32 : d24;
}

// The shared destination holding a fresh copy of the desktop picture.
TDIBmp* Picture(int bits) {
  TDIBmp& d = Dest(bits);
  std::memcpy(d.Bits(), DesktopPicture(true, bits).Bits(), static_cast<size_t>(d.ImageSize()));
  return &d;
}

// The desktop picture premultiplied under an alpha that runs from transparent to opaque
// across the screen in bands, as overlays and soft-edged windows are.
const TDIBmp& Translucent() {
  static std::unique_ptr<TDIBmp> pic = [] {
    auto b = std::make_unique<TDIBmp>();
    b->CreateCopy(DesktopPicture(true, 32), true);
    for (int y = 0; y < kH; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(b->ScanLine(y));
      for (int x = 0; x < kW; ++x) {
        const uint32_t band = static_cast<uint32_t>(x / 480);
        const uint32_t a = band == 0 ? 0 : band >= 6 ? 255 : (x * 7 + y) % 256;
        row[x] = (row[x] & 0x00FFFFFF) | (a << 24);
      }
    }
    Premultiply(*b, b->BoundsRect());
    return b;
  }();
  return *pic;
}

// The shared 32-bit destination holding the translucent picture.
TDIBmp* TranslucentPicture() {
  TDIBmp* d = &Dest(32);
  std::memcpy(d->Bits(), Translucent().Bits(), static_cast<size_t>(d->ImageSize()));
  return d;
}

constexpr uint32_t kFillColor = 0xFF3070C0;
constexpr uint32_t kTint = 0xFF102040;  // the overlay's tint
constexpr int kTintAlpha = 96;
constexpr int kCompose = 150;  // one opaque picture faded over another
constexpr int kBlendWeight = 160;  // a fading layer
constexpr uint32_t kBrighter = 0x80A09888, kMid = 0x80808080;
const uint16_t kWeights[4] = {200, 200, 200, 256}, kOffsets[4] = {56 * 40, 56 * 80, 56 * 120, 0};

// ---- capyra
const TPixelOpRow kCapyraRows[] = {
    {"fill_opaque",
     []() -> TLoop {
       TDIBmp* d = &Dest(32);
       return [d] { FillRect(*d, d->BoundsRect(), kFillColor, 256); };
     }},
    {"fill_translucent",
     []() -> TLoop {
       TDIBmp* d = Picture(32);
       return [d] { FillRect(*d, d->BoundsRect(), kTint, kTintAlpha); };
     }},
    {"blend_over",  // a translucent layer over the screen
     []() -> TLoop {
       const TDIBmp* s = &Translucent();
       TDIBmp* d = Picture(32);
       return [s, d] { BlendOver(*s, *d, 0, 0, 256, s->BoundsRect()); };
     }},
    {"blend_over_weighted",
     []() -> TLoop {
       const TDIBmp* s = &Translucent();
       TDIBmp* d = Picture(32);
       return [s, d] { BlendOver(*s, *d, 0, 0, kBlendWeight, s->BoundsRect()); };
     }},
    {"compose_const",
     []() -> TLoop {
       const TDIBmp* s = &DesktopPicture(true, 32);
       TDIBmp* d = Picture(32);
       return [s, d] { ComposeConst(*s, *d, 0, 0, kCompose, s->BoundsRect()); };
     }},
    {"copy_32_32",
     []() -> TLoop {
       const TDIBmp* s = &DesktopPicture(true, 32);
       TDIBmp* d = &Dest(32);
       return [s, d] { CopyTo(*s, *d, 0, 0, s->BoundsRect()); };
     }},
    {"copy_24_32",
     []() -> TLoop {
       const TDIBmp* s = &DesktopPicture(true, 24);
       TDIBmp* d = &Dest(32);
       return [s, d] { CopyTo(*s, *d, 0, 0, s->BoundsRect()); };
     }},
    {"copy_32_24",
     []() -> TLoop {
       const TDIBmp* s = &DesktopPicture(true, 32);
       TDIBmp* d = &Dest(24);
       return [s, d] { CopyTo(*s, *d, 0, 0, s->BoundsRect()); };
     }},
    {"set_opaque",
     []() -> TLoop {
       TDIBmp* d = Picture(32);
       return [d] { SetOpaque(*d, d->BoundsRect()); };
     }},
    {"premultiply",  // repeating it on its own result costs the same every time
     []() -> TLoop {
       TDIBmp* d = TranslucentPicture();
       return [d] { Premultiply(*d, d->BoundsRect()); };
     }},
    {"offset_colors",  // brightening: a saturated add of a constant
     []() -> TLoop {
       TDIBmp* d = Picture(32);
       return [d] { OffsetColors(*d, d->BoundsRect(), kBrighter, kMid); };
     }},
    {"weight_row",  // over a whole picture: scale and offset per channel
     []() -> TLoop {
       const TDIBmp* s = &DesktopPicture(true, 32);
       TDIBmp* d = &Dest(32);
       return [s, d] {
         for (int y = 0; y < kH; ++y) {
           WeightRow(reinterpret_cast<const uint32_t*>(s->ScanLine(y)), reinterpret_cast<uint32_t*>(d->ScanLine(y)),
                     kW, kWeights, kOffsets);
         }
       };
     }},
    {"multiply",  // darkening by a factor (saturated multiply)
     []() -> TLoop {
       TDIBmp* d = Picture(32);
       return [d] { MultiplyRect(*d, d->BoundsRect(), 0.99); };
     }},
};

// ---- the speed of light
const TPixelOpRow kMemsetRows[] = {
    {"fill_opaque",
     []() -> TLoop {
       TDIBmp* d = &Dest(32);
       return [d] { std::memset(d->Bits(), 0x7F, static_cast<size_t>(d->ImageSize())); };
     }},
};
const TPixelOpRow kMemcpyRows[] = {
    {"copy_32_32",
     []() -> TLoop {
       const TDIBmp* s = &DesktopPicture(true, 32);
       TDIBmp* d = &Dest(32);
       return [s, d] { std::memcpy(d->Bits(), s->Bits(), static_cast<size_t>(s->ImageSize())); };
     }},
};

#ifdef CAPYRA_BENCH_PIXMAN
// ---- pixman
using TPixmanImage = std::shared_ptr<pixman_image_t>;

TPixmanImage PixmanBits(pixman_format_code_t f, const TDIB& b) {
  return TPixmanImage(
      pixman_image_create_bits(f, b.Width(), b.Height(), reinterpret_cast<uint32_t*>(b.Bits()), b.WidthBytes()),
      pixman_image_unref);
}
TPixmanImage PixmanSolid(uint32_t argb) {
  const pixman_color_t c{static_cast<uint16_t>(((argb >> 16) & 0xFF) * 257),
                         static_cast<uint16_t>(((argb >> 8) & 0xFF) * 257), static_cast<uint16_t>((argb & 0xFF) * 257),
                         static_cast<uint16_t>((argb >> 24) * 257)};
  return TPixmanImage(pixman_image_create_solid_fill(&c), pixman_image_unref);
}
void CompositeScreen(pixman_op_t op, const TPixmanImage& src, const TPixmanImage& mask, const TPixmanImage& dst) {
  pixman_image_composite32(op, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, 0, 0, kW, kH);
}
// The loop of one whole-screen composite.
TLoop Composite(pixman_op_t op, TPixmanImage src, TPixmanImage mask, TPixmanImage dst) {
  return [op, src, mask, dst] { CompositeScreen(op, src, mask, dst); };
}

const TPixelOpRow kPixmanRows[] = {
    {"fill_opaque",
     []() -> TLoop {
       TDIBmp* d = &Dest(32);
       return [d] {
         pixman_fill(reinterpret_cast<uint32_t*>(d->Bits()), d->WidthBytes() / 4, 32, 0, 0, kW, kH, kFillColor);
       };
     }},
    {"fill_translucent",
     []() -> TLoop {
       TDIBmp* d = Picture(32);
       // Premultiplied by the weight: OVER a solid.
       return Composite(PIXMAN_OP_OVER, PixmanSolid(ScaleColor(kTint, kTintAlpha)), nullptr,
                        PixmanBits(PIXMAN_a8r8g8b8, *d));
     }},
    {"blend_over",
     []() -> TLoop {
       const TDIBmp& s = Translucent();
       TDIBmp* d = Picture(32);
       return Composite(PIXMAN_OP_OVER, PixmanBits(PIXMAN_a8r8g8b8, s), nullptr, PixmanBits(PIXMAN_a8r8g8b8, *d));
     }},
    {"blend_over_weighted",
     []() -> TLoop {
       const TDIBmp& s = Translucent();
       TDIBmp* d = Picture(32);
       return Composite(PIXMAN_OP_OVER, PixmanBits(PIXMAN_a8r8g8b8, s),
                        PixmanSolid(static_cast<uint32_t>(kBlendWeight) << 24), PixmanBits(PIXMAN_a8r8g8b8, *d));
     }},
    {"compose_const",
     []() -> TLoop {
       const TDIBmp& s = DesktopPicture(true, 32);
       TDIBmp* d = Picture(32);
       // An opaque source OVER through a constant mask.
       return Composite(PIXMAN_OP_OVER, PixmanBits(PIXMAN_a8r8g8b8, s),
                        PixmanSolid(static_cast<uint32_t>(kCompose) << 24), PixmanBits(PIXMAN_a8r8g8b8, *d));
     }},
    {"copy_32_32",
     []() -> TLoop {
       return Composite(PIXMAN_OP_SRC, PixmanBits(PIXMAN_a8r8g8b8, DesktopPicture(true, 32)), nullptr,
                        PixmanBits(PIXMAN_a8r8g8b8, Dest(32)));
     }},
    {"copy_24_32",
     []() -> TLoop {
       return Composite(PIXMAN_OP_SRC, PixmanBits(PIXMAN_r8g8b8, DesktopPicture(true, 24)), nullptr,
                        PixmanBits(PIXMAN_a8r8g8b8, Dest(32)));
     }},
    {"copy_32_24",
     []() -> TLoop {
       return Composite(PIXMAN_OP_SRC, PixmanBits(PIXMAN_a8r8g8b8, DesktopPicture(true, 32)), nullptr,
                        PixmanBits(PIXMAN_r8g8b8, Dest(24)));
     }},
    {"set_opaque",
     []() -> TLoop {
       TDIBmp* d = Picture(32);
       // The same pixels read without alpha and written with it.
       return Composite(PIXMAN_OP_SRC, PixmanBits(PIXMAN_x8r8g8b8, *d), nullptr, PixmanBits(PIXMAN_a8r8g8b8, *d));
     }},
    {"premultiply",
     []() -> TLoop {
       // Colour times its own alpha: the picture through itself as a mask, in place.
       const TPixmanImage img = PixmanBits(PIXMAN_a8r8g8b8, *TranslucentPicture());
       return Composite(PIXMAN_OP_SRC, img, img, img);
     }},
    {"offset_colors",
     []() -> TLoop {
       TDIBmp* d = Picture(32);
       return Composite(PIXMAN_OP_ADD, PixmanSolid(0x00201808), nullptr, PixmanBits(PIXMAN_a8r8g8b8, *d));
     }},
    {"weight_row",
     []() -> TLoop {
       // The nearest: the picture copied, then a solid OVER it (scale by 1 - a, add a colour).
       const TPixmanImage src = PixmanBits(PIXMAN_a8r8g8b8, DesktopPicture(true, 32));
       const TPixmanImage dst = PixmanBits(PIXMAN_a8r8g8b8, Dest(32));
       const TPixmanImage tint = PixmanSolid(0x38785028);
       return [src, dst, tint] {
         CompositeScreen(PIXMAN_OP_SRC, src, nullptr, dst);
         CompositeScreen(PIXMAN_OP_OVER, tint, nullptr, dst);
       };
     }},
    {"multiply",
     []() -> TLoop {
       TDIBmp* d = Picture(32);
       // IN a constant: every channel times about 0.99.
       return Composite(PIXMAN_OP_IN, PixmanSolid(0xFDFDFDFD), nullptr, PixmanBits(PIXMAN_a8r8g8b8, *d));
     }},
};
#endif

#ifdef CAPYRA_BENCH_OPENCV
// ---- OpenCV
cv::Mat MatOf(const TDIB& b) {
  return cv::Mat(b.Height(), b.Width(), b.BitCount() == 32 ? CV_8UC4 : CV_8UC3, b.Bits(),
                 static_cast<size_t>(b.WidthBytes()));
}

const TPixelOpRow kOpenCVRows[] = {
    {"fill_opaque",
     []() -> TLoop {
       cv::Mat m = MatOf(Dest(32));
       return [m]() mutable { m.setTo(cv::Scalar(0xC0, 0x70, 0x30, 0xFF)); };
     }},
    {"fill_translucent",
     []() -> TLoop {
       cv::Mat m = MatOf(*Picture(32));
       cv::Mat tint(kH, kW, CV_8UC4, cv::Scalar(0x40, 0x20, 0x10, 0xFF));
       const double a = kTintAlpha / 256.0;
       return [m, tint, a]() mutable { cv::addWeighted(m, 1 - a, tint, a, 0, m); };
     }},
    {"blend_over",
     []() -> TLoop {
       cv::Mat sm = MatOf(Translucent()), dm = MatOf(*Picture(32));
       return [sm, dm]() mutable { cv::addWeighted(sm, 1.0, dm, 0.5, 0, dm); };
     }},
    {"blend_over_weighted",
     []() -> TLoop {
       cv::Mat sm = MatOf(Translucent()), dm = MatOf(*Picture(32));
       return [sm, dm]() mutable { cv::addWeighted(sm, kBlendWeight / 256.0, dm, 0.5, 0, dm); };
     }},
    {"compose_const",
     []() -> TLoop {
       cv::Mat sm = MatOf(DesktopPicture(true, 32)), dm = MatOf(*Picture(32));
       const double a = kCompose / 255.0;
       return [sm, dm, a]() mutable { cv::addWeighted(sm, a, dm, 1 - a, 0, dm); };
     }},
    {"copy_32_32",
     []() -> TLoop {
       cv::Mat sm = MatOf(DesktopPicture(true, 32)), dm = MatOf(Dest(32));
       return [sm, dm]() mutable { sm.copyTo(dm); };
     }},
    {"copy_24_32",
     []() -> TLoop {
       cv::Mat sm = MatOf(DesktopPicture(true, 24)), dm = MatOf(Dest(32));
       return [sm, dm]() mutable { cv::cvtColor(sm, dm, cv::COLOR_BGR2BGRA); };
     }},
    {"copy_32_24",
     []() -> TLoop {
       cv::Mat sm = MatOf(DesktopPicture(true, 32)), dm = MatOf(Dest(24));
       return [sm, dm]() mutable { cv::cvtColor(sm, dm, cv::COLOR_BGRA2BGR); };
     }},
    {"set_opaque",
     []() -> TLoop {
       cv::Mat m = MatOf(*Picture(32));
       return [m]() mutable { cv::bitwise_or(m, cv::Scalar(0, 0, 0, 255), m); };
     }},
    {"premultiply",
     []() -> TLoop {
       cv::Mat m = MatOf(*TranslucentPicture());
       return [m]() mutable { cv::cvtColor(m, m, cv::COLOR_RGBA2mRGBA); };
     }},
    {"offset_colors",
     []() -> TLoop {
       cv::Mat m = MatOf(*Picture(32));
       return [m]() mutable { cv::add(m, cv::Scalar(0x08, 0x18, 0x20, 0), m); };
     }},
    {"weight_row",
     []() -> TLoop {
       cv::Mat sm = MatOf(DesktopPicture(true, 32)), dm = MatOf(Dest(32));
       return [sm, dm]() mutable { sm.convertTo(dm, -1, 200 / 256.0, 40); };
     }},
    {"multiply",
     []() -> TLoop {
       cv::Mat m = MatOf(*Picture(32));
       return [m]() mutable { cv::multiply(m, cv::Scalar::all(0.99), m); };
     }},
};
#endif

const TPeerTable kPeers[] = {
    {"capyra", kCapyraRows, true},
    {"memset", kMemsetRows, false},
    {"memcpy", kMemcpyRows, false},
#ifdef CAPYRA_BENCH_PIXMAN
    {"pixman", kPixmanRows, false},
#endif
#ifdef CAPYRA_BENCH_OPENCV
    {"opencv", kOpenCVRows, true},
#endif
};

void RunRow(benchmark::State& state, const TPixelOpRow& row, bool oneThread) {
  std::optional<TOneThread> one;
  if (oneThread) one.emplace();
  const TLoop loop = row.SetUp();
  for (auto _ : state) {
    loop();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 4);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const TPeerTable& peer : kPeers) {
    for (const TPixelOpRow& row : peer.Rows) {
      for (const bool oneThread : {false, true}) {
        if (oneThread && !peer.Threads) continue;
        const std::string name = std::string(row.Operation) + "/" + peer.Peer + (oneThread ? "_1t" : "");
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&row, oneThread](benchmark::State& state) { RunRow(state, row, oneThread); })
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace capyra::bench
