// Pixel operations on a 4K screen against the speed of light (memset, memcpy) and the
// nearest operations of pixman and OpenCV, all on the same 3840x2160 pictures.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/BenchImages.h"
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

void Account(benchmark::State& state, int bytesPerPixel) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * bytesPerPixel);
}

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

#ifdef CAPYRA_BENCH_PIXMAN
struct PixmanImage {
  pixman_image_t* img;
  PixmanImage(pixman_format_code_t f, const TDIB& b)
      : img(pixman_image_create_bits(f, b.Width(), b.Height(), reinterpret_cast<uint32_t*>(b.Bits()), b.WidthBytes())) {
  }
  ~PixmanImage() { pixman_image_unref(img); }
};
struct PixmanSolid {
  pixman_image_t* img;
  explicit PixmanSolid(uint32_t argb) {
    const pixman_color_t c{static_cast<uint16_t>(((argb >> 16) & 0xFF) * 257),
                           static_cast<uint16_t>(((argb >> 8) & 0xFF) * 257),
                           static_cast<uint16_t>((argb & 0xFF) * 257), static_cast<uint16_t>((argb >> 24) * 257)};
    img = pixman_image_create_solid_fill(&c);
  }
  ~PixmanSolid() { pixman_image_unref(img); }
};
#endif

#ifdef CAPYRA_BENCH_OPENCV
cv::Mat MatOf(const TDIB& b) {
  return cv::Mat(b.Height(), b.Width(), b.BitCount() == 32 ? CV_8UC4 : CV_8UC3, b.Bits(),
                 static_cast<size_t>(b.WidthBytes()));
}
#endif

// ---- FillRect opaque
constexpr uint32_t kFillColor = 0xFF3070C0;

void FillOpaqueCapyra(benchmark::State& state) {
  TDIBmp& d = Dest(32);
  for (auto _ : state) {
    FillRect(d, d.BoundsRect(), kFillColor, 256);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(FillOpaqueCapyra, "fill_opaque", "capyra");

void FillOpaqueMemset(benchmark::State& state) {
  TDIBmp& d = Dest(32);
  for (auto _ : state) {
    std::memset(d.Bits(), 0x7F, static_cast<size_t>(d.ImageSize()));
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(FillOpaqueMemset, "fill_opaque", "memset");

#ifdef CAPYRA_BENCH_PIXMAN
void FillOpaquePixman(benchmark::State& state) {
  TDIBmp& d = Dest(32);
  for (auto _ : state) {
    pixman_fill(reinterpret_cast<uint32_t*>(d.Bits()), d.WidthBytes() / 4, 32, 0, 0, kW, kH, kFillColor);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(FillOpaquePixman, "fill_opaque", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void FillOpaqueOpenCV(benchmark::State& state) {
  TDIBmp& d = Dest(32);
  cv::Mat m = MatOf(d);
  for (auto _ : state) {
    m.setTo(cv::Scalar(0xC0, 0x70, 0x30, 0xFF));
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(FillOpaqueOpenCV, "fill_opaque", "opencv");
#endif

// ---- FillRect translucent: the overlay's tint
constexpr uint32_t kTint = 0xFF102040;
constexpr int kTintAlpha = 96;

void FillTranslucentCapyra(benchmark::State& state) {
  auto d = Picture(32);
  for (auto _ : state) {
    FillRect(*d, d->BoundsRect(), kTint, kTintAlpha);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(FillTranslucentCapyra, "fill_translucent", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void FillTranslucentPixman(benchmark::State& state) {
  auto d = Picture(32);
  PixmanImage dst(PIXMAN_a8r8g8b8, *d);
  PixmanSolid tint(ScaleColor(kTint, kTintAlpha));  // premultiplied by the weight: OVER a solid
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, tint.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(FillTranslucentPixman, "fill_translucent", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void FillTranslucentOpenCV(benchmark::State& state) {
  auto d = Picture(32);
  cv::Mat m = MatOf(*d);
  cv::Mat tint(kH, kW, CV_8UC4, cv::Scalar(0x40, 0x20, 0x10, 0xFF));
  const double a = kTintAlpha / 256.0;
  for (auto _ : state) {
    cv::addWeighted(m, 1 - a, tint, a, 0, m);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(FillTranslucentOpenCV, "fill_translucent", "opencv");
#endif

// ---- BlendOver: a translucent layer over the screen
void BlendOverCapyra(benchmark::State& state) {
  const TDIBmp& s = Translucent();
  auto d = Picture(32);
  for (auto _ : state) {
    BlendOver(s, *d, 0, 0, 256, s.BoundsRect());
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(BlendOverCapyra, "blend_over", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void BlendOverPixman(benchmark::State& state) {
  const TDIBmp& s = Translucent();
  auto d = Picture(32);
  PixmanImage src(PIXMAN_a8r8g8b8, s), dst(PIXMAN_a8r8g8b8, *d);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(BlendOverPixman, "blend_over", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void BlendOverOpenCV(benchmark::State& state) {
  const TDIBmp& s = Translucent();
  auto d = Picture(32);
  cv::Mat sm = MatOf(s), dm = MatOf(*d);
  for (auto _ : state) {
    cv::addWeighted(sm, 1.0, dm, 0.5, 0, dm);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(BlendOverOpenCV, "blend_over", "opencv");
#endif

// ---- BlendOver with a weight: a fading layer
void BlendOverWeightedCapyra(benchmark::State& state) {
  const TDIBmp& s = Translucent();
  auto d = Picture(32);
  for (auto _ : state) {
    BlendOver(s, *d, 0, 0, 160, s.BoundsRect());
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(BlendOverWeightedCapyra, "blend_over_weighted", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void BlendOverWeightedPixman(benchmark::State& state) {
  const TDIBmp& s = Translucent();
  auto d = Picture(32);
  PixmanImage src(PIXMAN_a8r8g8b8, s), dst(PIXMAN_a8r8g8b8, *d);
  PixmanSolid mask(160u << 24);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src.img, mask.img, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(BlendOverWeightedPixman, "blend_over_weighted", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void BlendOverWeightedOpenCV(benchmark::State& state) {
  const TDIBmp& s = Translucent();
  auto d = Picture(32);
  cv::Mat sm = MatOf(s), dm = MatOf(*d);
  for (auto _ : state) {
    cv::addWeighted(sm, 160 / 256.0, dm, 0.5, 0, dm);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(BlendOverWeightedOpenCV, "blend_over_weighted", "opencv");
#endif

// ---- ComposeConst: one opaque picture faded over another
constexpr int kCompose = 150;

void ComposeConstCapyra(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  auto d = Picture(32);
  for (auto _ : state) {
    ComposeConst(s, *d, 0, 0, kCompose, s.BoundsRect());
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(ComposeConstCapyra, "compose_const", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void ComposeConstPixman(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  auto d = Picture(32);
  PixmanImage src(PIXMAN_a8r8g8b8, s), dst(PIXMAN_a8r8g8b8, *d);
  PixmanSolid mask(static_cast<uint32_t>(kCompose) << 24);  // opaque source OVER through a constant mask
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src.img, mask.img, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(ComposeConstPixman, "compose_const", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void ComposeConstOpenCV(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  auto d = Picture(32);
  cv::Mat sm = MatOf(s), dm = MatOf(*d);
  const double a = kCompose / 255.0;
  for (auto _ : state) {
    cv::addWeighted(sm, a, dm, 1 - a, 0, dm);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(ComposeConstOpenCV, "compose_const", "opencv");
#endif

// ---- CopyTo between equal bit counts
void Copy32Capyra(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(32);
  for (auto _ : state) {
    CopyTo(s, d, 0, 0, s.BoundsRect());
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy32Capyra, "copy_32_32", "capyra");

void Copy32Memcpy(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(32);
  for (auto _ : state) {
    std::memcpy(d.Bits(), s.Bits(), static_cast<size_t>(s.ImageSize()));
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy32Memcpy, "copy_32_32", "memcpy");

#ifdef CAPYRA_BENCH_PIXMAN
void Copy32Pixman(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(32);
  PixmanImage src(PIXMAN_a8r8g8b8, s), dst(PIXMAN_a8r8g8b8, d);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy32Pixman, "copy_32_32", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void Copy32OpenCV(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(32);
  cv::Mat sm = MatOf(s), dm = MatOf(d);
  for (auto _ : state) {
    sm.copyTo(dm);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy32OpenCV, "copy_32_32", "opencv");
#endif

// ---- CopyTo 24 -> 32 and 32 -> 24
void Copy24To32Capyra(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 24);
  TDIBmp& d = Dest(32);
  for (auto _ : state) {
    CopyTo(s, d, 0, 0, s.BoundsRect());
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy24To32Capyra, "copy_24_32", "capyra");

void Copy32To24Capyra(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(24);
  for (auto _ : state) {
    CopyTo(s, d, 0, 0, s.BoundsRect());
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy32To24Capyra, "copy_32_24", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void Copy24To32Pixman(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 24);
  TDIBmp& d = Dest(32);
  PixmanImage src(PIXMAN_r8g8b8, s), dst(PIXMAN_a8r8g8b8, d);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy24To32Pixman, "copy_24_32", "pixman");

void Copy32To24Pixman(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(24);
  PixmanImage src(PIXMAN_a8r8g8b8, s), dst(PIXMAN_r8g8b8, d);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy32To24Pixman, "copy_32_24", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void Copy24To32OpenCV(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 24);
  TDIBmp& d = Dest(32);
  cv::Mat sm = MatOf(s), dm = MatOf(d);
  for (auto _ : state) {
    cv::cvtColor(sm, dm, cv::COLOR_BGR2BGRA);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy24To32OpenCV, "copy_24_32", "opencv");

void Copy32To24OpenCV(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(24);
  cv::Mat sm = MatOf(s), dm = MatOf(d);
  for (auto _ : state) {
    cv::cvtColor(sm, dm, cv::COLOR_BGRA2BGR);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(Copy32To24OpenCV, "copy_32_24", "opencv");
#endif

// ---- SetOpaque
void SetOpaqueCapyra(benchmark::State& state) {
  auto d = Picture(32);
  for (auto _ : state) {
    SetOpaque(*d, d->BoundsRect());
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(SetOpaqueCapyra, "set_opaque", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void SetOpaquePixman(benchmark::State& state) {
  auto d = Picture(32);
  // The same pixels read without alpha and written with it.
  PixmanImage src(PIXMAN_x8r8g8b8, *d), dst(PIXMAN_a8r8g8b8, *d);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(SetOpaquePixman, "set_opaque", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void SetOpaqueOpenCV(benchmark::State& state) {
  auto d = Picture(32);
  cv::Mat m = MatOf(*d);
  for (auto _ : state) {
    cv::bitwise_or(m, cv::Scalar(0, 0, 0, 255), m);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(SetOpaqueOpenCV, "set_opaque", "opencv");
#endif

// ---- Premultiply (repeating it on its own result costs the same every time)
void PremultiplyCapyra(benchmark::State& state) {
  TDIBmp* d = &Dest(32);
  std::memcpy(d->Bits(), Translucent().Bits(), static_cast<size_t>(d->ImageSize()));
  for (auto _ : state) {
    Premultiply(*d, d->BoundsRect());
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(PremultiplyCapyra, "premultiply", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void PremultiplyPixman(benchmark::State& state) {
  TDIBmp* d = &Dest(32);
  std::memcpy(d->Bits(), Translucent().Bits(), static_cast<size_t>(d->ImageSize()));
  // Colour times its own alpha: the picture through itself as a mask, in place.
  PixmanImage img(PIXMAN_a8r8g8b8, *d);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, img.img, img.img, img.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(PremultiplyPixman, "premultiply", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void PremultiplyOpenCV(benchmark::State& state) {
  TDIBmp* d = &Dest(32);
  std::memcpy(d->Bits(), Translucent().Bits(), static_cast<size_t>(d->ImageSize()));
  cv::Mat m = MatOf(*d);
  for (auto _ : state) {
    cv::cvtColor(m, m, cv::COLOR_RGBA2mRGBA);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(PremultiplyOpenCV, "premultiply", "opencv");
#endif

// ---- OffsetColors: brightening (a saturated add of a constant)
constexpr uint32_t kBrighter = 0x80A09888, kMid = 0x80808080;

void OffsetColorsCapyra(benchmark::State& state) {
  auto d = Picture(32);
  for (auto _ : state) {
    OffsetColors(*d, d->BoundsRect(), kBrighter, kMid);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(OffsetColorsCapyra, "offset_colors", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void OffsetColorsPixman(benchmark::State& state) {
  auto d = Picture(32);
  PixmanImage dst(PIXMAN_a8r8g8b8, *d);
  PixmanSolid add(0x00201808);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_ADD, add.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(OffsetColorsPixman, "offset_colors", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void OffsetColorsOpenCV(benchmark::State& state) {
  auto d = Picture(32);
  cv::Mat m = MatOf(*d);
  for (auto _ : state) {
    cv::add(m, cv::Scalar(0x08, 0x18, 0x20, 0), m);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(OffsetColorsOpenCV, "offset_colors", "opencv");
#endif

// ---- WeightRow over a whole picture: scale and offset per channel
const uint16_t kWeights[4] = {200, 200, 200, 256}, kOffsets[4] = {56 * 40, 56 * 80, 56 * 120, 0};

void WeightRowCapyra(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(32);
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) {
      WeightRow(reinterpret_cast<const uint32_t*>(s.ScanLine(y)), reinterpret_cast<uint32_t*>(d.ScanLine(y)), kW,
                kWeights, kOffsets);
    }
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(WeightRowCapyra, "weight_row", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void WeightRowPixman(benchmark::State& state) {
  // The nearest: the picture copied, then a solid OVER it (scale by 1 - a, add a colour).
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(32);
  PixmanImage src(PIXMAN_a8r8g8b8, s), dst(PIXMAN_a8r8g8b8, d);
  PixmanSolid tint(0x38785028);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_composite32(PIXMAN_OP_OVER, tint.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(WeightRowPixman, "weight_row", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void WeightRowOpenCV(benchmark::State& state) {
  const TDIBmp& s = DesktopPicture(true, 32);
  TDIBmp& d = Dest(32);
  cv::Mat sm = MatOf(s), dm = MatOf(d);
  for (auto _ : state) {
    sm.convertTo(dm, -1, 200 / 256.0, 40);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(WeightRowOpenCV, "weight_row", "opencv");
#endif

// ---- MultiplyRect: darkening by a factor (saturated multiply)
void MultiplyCapyra(benchmark::State& state) {
  auto d = Picture(32);
  for (auto _ : state) {
    MultiplyRect(*d, d->BoundsRect(), 0.99);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(MultiplyCapyra, "multiply", "capyra");

#ifdef CAPYRA_BENCH_PIXMAN
void MultiplyPixman(benchmark::State& state) {
  auto d = Picture(32);
  PixmanImage dst(PIXMAN_a8r8g8b8, *d);
  PixmanSolid factor(0xFDFDFDFD);  // IN a constant: every channel times about 0.99
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_IN, factor.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(MultiplyPixman, "multiply", "pixman");
#endif

#ifdef CAPYRA_BENCH_OPENCV
void MultiplyOpenCV(benchmark::State& state) {
  auto d = Picture(32);
  cv::Mat m = MatOf(*d);
  for (auto _ : state) {
    cv::multiply(m, cv::Scalar::all(0.99), m);
    benchmark::ClobberMemory();
  }
  Account(state, 4);
}
CAPYRA_BENCH(MultiplyOpenCV, "multiply", "opencv");
#endif

}  // namespace
}  // namespace capyra::bench
