// Resampling, warping and box filters against OpenCV's counterparts, and the magnifier's
// zoom against copying the destination's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchImages.h"
#include "bench/OneThread.h"
#include "gfx/ops/BoxFilter.h"
#include "gfx/ops/Resample.h"
#include "gfx/ops/Warp.h"

#ifdef CAPYRA_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace capyra::bench {
namespace {

// Width and height of the 4K pictures: the size every zoom fills and the size the downscales start
// from.
constexpr int kW = 3840, kH = 2160;

// The region the magnifier zooms: x8 of 480 x 270 and x1.5 of 2560 x 1440 fill 4K.
const TRect kZoom8Region{1400, 800, 1400 + 480, 800 + 270};
// The x1.5 region lies inside the 4K source, ending at column 3160 and row 1740, and 2560 x 1.5 =
// 3840, 1440 x 1.5 = 2160.
const TRect kZoom15Region{600, 300, 600 + 2560, 300 + 1440};

// A 900 x 500 32-bit picture cut from the desktop, and the thumbnail's perspective.
const TDIBmp& WarpSource() {
  // Static, so every warp benchmark reads the same memory; the flag makes the fill happen only on
  // the first call.
  static TDIBmp pic(900, 500, 32);
  static bool filled = false;
  if (!filled) {
    const TDIBmp& desk = DesktopPicture(false, 32);
    // Rows 300 to 799 and columns 500 to 1399 of the 1080p 32-bit desktop; at four bytes a pixel
    // the column offset is 4 * 500 bytes.
    for (int y = 0; y < 500; ++y) std::memcpy(pic.ScanLine(y), desk.ScanLine(300 + y) + 4 * 500, 900 * 4);
    filled = true;
  }
  return pic;
}
// Corners of the source rectangle, clockwise from top left; kWarpTo moves the top-left corner in
// by (70, 25), the top-right left by 40 and the bottom-left up by 30.
const TPointF kWarpFrom[4] = {{0, 0}, {900, 0}, {900, 500}, {0, 500}};
const TPointF kWarpTo[4] = {{70, 25}, {860, 0}, {900, 500}, {0, 470}};

#ifdef CAPYRA_BENCH_OPENCV
// Wraps the bitmap's own pixels without copying, with WidthBytes as the row stride so any row
// padding is stepped over; any bit count other than 32 is taken as three channels.
cv::Mat MatOf(const TDIB& b) {
  return cv::Mat(b.Height(), b.Width(), b.BitCount() == 32 ? CV_8UC4 : CV_8UC3, b.Bits(),
                 static_cast<size_t>(b.WidthBytes()));
}
// A view of rectangle r that shares the bitmap's memory, so resizing it reads the region in place.
cv::Mat Roi(const TDIB& b, const TRect& r) { return MatOf(b)(cv::Rect(r.Left, r.Top, r.Width(), r.Height())); }
#endif

// Zoom x8, nearest neighbour, into a 4K 24-bit destination.
void Zoom8Capyra(benchmark::State& state) {
  const TDIBmp& src = DesktopPicture(true, 24);
  TDIBmp dst(kW, kH, 24);
  for (auto _ : state) {
    // The 480 x 270 region scaled by 8 exactly covers the destination's bounds.
    ResampleTo(src, dst, kZoom8Region, kInterpNearest, 0, 0, 8, 8, dst.BoundsRect());
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(Zoom8Capyra, "zoom8_nearest_4k24", "capyra");

void Zoom8Memcpy(benchmark::State& state) {
  const TDIBmp& src = DesktopPicture(true, 24);
  TDIBmp dst(kW, kH, 24);
  for (auto _ : state) {
    // The floor for this operation: writing the same number of 4K 24-bit bytes with no arithmetic.
    std::memcpy(dst.Bits(), src.Bits(), static_cast<size_t>(dst.ImageSize()));
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(Zoom8Memcpy, "zoom8_nearest_4k24", "memcpy");

void Zoom15Capyra(benchmark::State& state) {
  const TDIBmp& src = DesktopPicture(true, 24);
  TDIBmp dst(kW, kH, 24);
  for (auto _ : state) {
    ResampleTo(src, dst, kZoom15Region, kInterpLinear, 0, 0, 1.5, 1.5, dst.BoundsRect());
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(Zoom15Capyra, "zoom1.5_linear_4k24", "capyra");

void Super045Capyra(benchmark::State& state) {
  const TDIBmp& src = DesktopPicture(true, 32);
  // 3840 x 0.45 = 1728 and 2160 x 0.45 = 972: the whole screen shrunk into the destination.
  TDIBmp dst(1728, 972, 32);
  for (auto _ : state) {
    ResampleTo(src, dst, src.BoundsRect(), kInterpSuper, 0, 0, 0.45, 0.45, dst.BoundsRect());
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(Super045Capyra, "super0.45_4k32", "capyra");

void Lanczos05Capyra(benchmark::State& state) {
  const TDIBmp& src = DesktopPicture(true, 32);
  // Half of 3840 x 2160 in each direction.
  TDIBmp dst(1920, 1080, 32);
  for (auto _ : state) {
    ResampleTo(src, dst, src.BoundsRect(), kInterpLanczos, 0, 0, 0.5, 0.5, dst.BoundsRect());
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(Lanczos05Capyra, "lanczos0.5_4k32", "capyra");

void Cubic15Capyra(benchmark::State& state) {
  const TDIBmp& src = DesktopPicture(true, 32);
  TDIBmp dst(kW, kH, 32);
  for (auto _ : state) {
    ResampleTo(src, dst, kZoom15Region, kInterpCubic, 0, 0, 1.5, 1.5, dst.BoundsRect());
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(Cubic15Capyra, "cubic1.5_4k32", "capyra");

void Box7x11Capyra(benchmark::State& state) {
  // The copy is made once, outside the timing; each iteration then blurs the previous iteration's
  // result in place.
  TDIBmp b;
  b.CreateCopy(DesktopPicture(false, 32), true);
  for (auto _ : state) {
    // Paired with the OpenCV version's eleven 7 x 7 boxFilter passes under the same name.
    BoxBlur(b, b.BoundsRect(), TPoint{7, 7}, 11);
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(Box7x11Capyra, "box7x7x11_1080p32", "capyra");

void WarpLinearCapyra(benchmark::State& state) {
  const TDIBmp& src = WarpSource();
  TDIBmp dst(900, 500, 32);
  for (auto _ : state) {
    // Source and destination are both 900 x 500, so the quad is warped within a picture of its own
    // size.
    WarpQuad(src, dst, src.BoundsRect(), kInterpLinear, kWarpTo, kWarpFrom, dst.BoundsRect());
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(WarpLinearCapyra, "warp_linear_900x500", "capyra");

void WarpCubicCapyra(benchmark::State& state) {
  const TDIBmp& src = WarpSource();
  TDIBmp dst(900, 500, 32);
  for (auto _ : state) {
    WarpQuad(src, dst, src.BoundsRect(), kInterpCubic, kWarpTo, kWarpFrom, dst.BoundsRect());
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(WarpCubicCapyra, "warp_cubic_900x500", "capyra");

#ifdef CAPYRA_BENCH_OPENCV
// uhd32 picks the 32-bit 4K desktop over the 24-bit one; a null region means the whole picture.
// out wraps dst with the requested size and the same type, so cv::resize writes into that memory
// rather than allocating.
void ResizeOpenCv(benchmark::State& state, bool uhd32, const TRect* region, int w, int h, int interpolation) {
  const TDIBmp& src = DesktopPicture(true, uhd32 ? 32 : 24);
  TDIBmp dst(w, h, src.BitCount());
  const cv::Mat in = region ? Roi(src, *region) : MatOf(src);
  cv::Mat out = MatOf(dst);
  for (auto _ : state) {
    cv::resize(in, out, cv::Size(w, h), 0, 0, interpolation);
    benchmark::ClobberMemory();
  }
}
// A 24-bit source like Zoom8Capyra's, so both rows read the same pixels.
void Zoom8OpenCv(benchmark::State& s) { ResizeOpenCv(s, false, &kZoom8Region, kW, kH, cv::INTER_NEAREST); }
CAPYRA_BENCH_BOTH(Zoom8OpenCv, "zoom8_nearest_4k24", "opencv");
void Zoom15OpenCv(benchmark::State& s) { ResizeOpenCv(s, false, &kZoom15Region, kW, kH, cv::INTER_LINEAR); }
CAPYRA_BENCH_BOTH(Zoom15OpenCv, "zoom1.5_linear_4k24", "opencv");
// INTER_AREA, OpenCV's area-averaging downscale, is set against kInterpSuper.
void Super045OpenCv(benchmark::State& s) { ResizeOpenCv(s, true, nullptr, 1728, 972, cv::INTER_AREA); }
CAPYRA_BENCH_BOTH(Super045OpenCv, "super0.45_4k32", "opencv");
void Lanczos05OpenCv(benchmark::State& s) { ResizeOpenCv(s, true, nullptr, 1920, 1080, cv::INTER_LANCZOS4); }
CAPYRA_BENCH_BOTH(Lanczos05OpenCv, "lanczos0.5_4k32", "opencv");
void Cubic15OpenCv(benchmark::State& s) { ResizeOpenCv(s, true, &kZoom15Region, kW, kH, cv::INTER_CUBIC); }
CAPYRA_BENCH_BOTH(Cubic15OpenCv, "cubic1.5_4k32", "opencv");

void Box7x11OpenCv(benchmark::State& state) {
  TDIBmp b;
  b.CreateCopy(DesktopPicture(false, 32), true);
  cv::Mat m = MatOf(b);
  for (auto _ : state) {
    // Eleven in-place passes of a normalized 7 x 7 box centred on each pixel, with edge pixels
    // replicated beyond the border.
    for (int i = 0; i < 11; ++i) cv::boxFilter(m, m, -1, cv::Size(7, 7), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH_BOTH(Box7x11OpenCv, "box7x7x11_1080p32", "opencv");

void WarpOpenCv(benchmark::State& state, int interpolation) {
  const TDIBmp& src = WarpSource();
  TDIBmp dst(900, 500, 32);
  // getPerspectiveTransform takes float points, so the double corners are converted; the 3 x 3
  // matrix is computed once, outside the timing.
  cv::Point2f from[4], to[4];
  for (int k = 0; k < 4; ++k) {
    from[k] = cv::Point2f(static_cast<float>(kWarpFrom[k].X), static_cast<float>(kWarpFrom[k].Y));
    to[k] = cv::Point2f(static_cast<float>(kWarpTo[k].X), static_cast<float>(kWarpTo[k].Y));
  }
  const cv::Mat m = cv::getPerspectiveTransform(from, to);
  const cv::Mat in = MatOf(src);
  cv::Mat out = MatOf(dst);
  for (auto _ : state) {
    // BORDER_TRANSPARENT leaves destination pixels whose source falls outside the picture
    // unchanged instead of writing a border colour.
    cv::warpPerspective(in, out, m, cv::Size(900, 500), interpolation, cv::BORDER_TRANSPARENT);
    benchmark::ClobberMemory();
  }
}
void WarpLinearOpenCv(benchmark::State& s) { WarpOpenCv(s, cv::INTER_LINEAR); }
CAPYRA_BENCH_BOTH(WarpLinearOpenCv, "warp_linear_900x500", "opencv");
void WarpCubicOpenCv(benchmark::State& s) { WarpOpenCv(s, cv::INTER_CUBIC); }
CAPYRA_BENCH_BOTH(WarpCubicOpenCv, "warp_cubic_900x500", "opencv");
#endif

}  // namespace
}  // namespace capyra::bench
