// Writing a 4K capture to PNG and JPEG against libpng and libjpeg called directly, and
// composing a 4K lasso capture against the same steps in OpenCV.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchImages.h"
#include "bench/LibpngLevel9.h"
#include "capture/CaptureComposition.h"
#include "output/JpegEncoder.h"
#include "output/PngEncoder.h"

#ifdef CAPYRA_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace capyra::bench {
namespace {

constexpr int kW = 3840, kH = 2160;

// ---- PNG ----

void PngCapyra(benchmark::State& state, const TDIBmp& pic) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    if (!EncodePng(pic, TPngAlpha::None, kPngFileLevel, out)) state.SkipWithError("encoding failed");
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void PngLibpng9(benchmark::State& state, const TDIBmp& pic) {
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = LibpngLevel9(pic, false);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Png4kCapyra(benchmark::State& s) { PngCapyra(s, DesktopPicture(true, 24)); }
void BM_Png4kLibpng9(benchmark::State& s) { PngLibpng9(s, DesktopPicture(true, 24)); }
void BM_Png4kPhotoCapyra(benchmark::State& s) { PngCapyra(s, PhotoDesktopPicture(true, 24)); }
void BM_Png4kPhotoLibpng9(benchmark::State& s) { PngLibpng9(s, PhotoDesktopPicture(true, 24)); }
CAPYRA_BENCH(BM_Png4kCapyra, "png4k", "capyra")->Unit(benchmark::kMillisecond);
CAPYRA_BENCH(BM_Png4kLibpng9, "png4k", "libpng9")->Unit(benchmark::kMillisecond);
CAPYRA_BENCH(BM_Png4kPhotoCapyra, "png4k_photo", "capyra")->Unit(benchmark::kMillisecond);
CAPYRA_BENCH(BM_Png4kPhotoLibpng9, "png4k_photo", "libpng9")->Unit(benchmark::kMillisecond);

// ---- JPEG ----

void BM_Jpeg4kCapyra(benchmark::State& state) {
  const TDIBmp& pic = DesktopPicture(true, 24);
  for (auto _ : state) {
    std::string out;
    EncodeJpeg(pic, 90, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// libjpeg-turbo called directly: RGB rows converted by hand, progressive, quality 90.
void BM_Jpeg4kLibjpeg(benchmark::State& state) {
  const TDIBmp& pic = DesktopPicture(true, 24);
  std::vector<uint8_t> rgb(static_cast<size_t>(kW) * 3);
  for (auto _ : state) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &data, &size);
    cinfo.image_width = kW;
    cinfo.image_height = kH;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      const uint8_t* src = pic.ScanLine(static_cast<int32_t>(cinfo.next_scanline));
      for (int x = 0; x < kW; ++x) {
        rgb[x * 3] = src[x * 3 + 2];
        rgb[x * 3 + 1] = src[x * 3 + 1];
        rgb[x * 3 + 2] = src[x * 3];
      }
      JSAMPROW row = rgb.data();
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
}
CAPYRA_BENCH(BM_Jpeg4kCapyra, "jpeg4k", "capyra")->Unit(benchmark::kMillisecond);
CAPYRA_BENCH(BM_Jpeg4kLibjpeg, "jpeg4k", "libjpeg")->Unit(benchmark::kMillisecond);

// ---- Composition ----

// A freehand lasso over about two thirds of the screen, and three ink strokes.
const TPoly& Lasso() {
  static const TPoly lasso = [] {
    TPoly p;
    for (int i = 0; i < 2400; ++i) {
      const double t = i * 2 * M_PI / 2400;
      const double wobble = 1.0 + 0.02 * std::sin(t * 9);
      p.push_back({std::floor(1920 + 1766 * wobble * std::cos(t)) + 0.5, std::floor(1080 + 994 * wobble * std::sin(t)) + 0.5});
    }
    return p;
  }();
  return lasso;
}
const std::vector<TPoly>& Strokes() {
  static const std::vector<TPoly> strokes = [] {
    std::vector<TPoly> s(3);
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 300; ++i)
        s[k].push_back({800.0 + k * 900 + i * 2.0, 700.0 + k * 300 + 80 * std::sin(i * 0.05)});
    return s;
  }();
  return strokes;
}

TRect PolyBounds(const TPoly& p, int pad) {
  double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  for (const TPointF& q : p) {
    l = std::min(l, q.X), t = std::min(t, q.Y), r = std::max(r, q.X), b = std::max(b, q.Y);
  }
  return TRect{static_cast<int32_t>(l) - pad, static_cast<int32_t>(t) - pad, static_cast<int32_t>(r) + pad + 1,
               static_cast<int32_t>(b) + pad + 1};
}

void BM_Commit4kCapyra(benchmark::State& state) {
  const TDIBmp& screen = DesktopPicture(true, 24);
  TCompositionInput in;
  in.FrozenScreen = &screen;
  in.CaptureArea = screen.BoundsRect();
  in.Strokes[0].Points = Lasso();
  in.Strokes[0].DirtyRect = PolyBounds(Lasso(), 4);
  in.PrimaryWidth = kW;
  in.PrimaryHeight = kH;
  for (const TPoly& s : Strokes()) {
    TInk& k = in.Strokes.emplace_back();
    k.Points = s;
    k.DirtyRect = PolyBounds(s, 4);
  }
  for (auto _ : state) {
    TComposedCapture c = ComposeCapture(in);
    benchmark::DoNotOptimize(c.ThumbnailImage.get());
  }
}
CAPYRA_BENCH(BM_Commit4kCapyra, "commit4k", "capyra")->Unit(benchmark::kMillisecond);

#ifdef CAPYRA_BENCH_OPENCV
void BM_Commit4kOpenCV(benchmark::State& state) {
  const TDIBmp& screen = DesktopPicture(true, 24);
  const cv::Mat full(kH, kW, CV_8UC3, screen.Bits(), static_cast<size_t>(screen.WidthBytes()));
  const TRect s = PolyBounds(Lasso(), 4);
  const cv::Rect o(std::max(s.Left - 32, 0), std::max(s.Top - 32, 0), 0, 0);
  const cv::Rect roi(o.x, o.y, std::min(s.Right + 32, kW) - o.x, std::min(s.Bottom + 32, kH) - o.y);
  std::vector<cv::Point> lasso;
  for (const TPointF& q : Lasso())
    lasso.emplace_back(static_cast<int>(std::lround((q.X - roi.x) * 256)), static_cast<int>(std::lround((q.Y - roi.y) * 256)));
  std::vector<std::vector<cv::Point>> strokes;
  for (const TPoly& p : Strokes()) {
    strokes.emplace_back();
    for (const TPointF& q : p) strokes.back().emplace_back(static_cast<int>(q.X) - roi.x, static_cast<int>(q.Y) - roi.y);
  }
  const double scale = std::min(1728.0 / roi.width, 972.0 / roi.height);
  for (auto _ : state) {
    cv::Mat cap;
    cv::cvtColor(full(roi), cap, cv::COLOR_BGR2BGRA);
    cv::Mat mask = cv::Mat::zeros(roi.height, roi.width, CV_8U);
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{lasso}, cv::Scalar(255), cv::LINE_AA, 8);
    cv::Mat mask4, inv4;
    cv::cvtColor(mask, mask4, cv::COLOR_GRAY2BGRA);
    cv::Mat bg = cap.clone();
    cv::multiply(cap, mask4, cap, 1.0 / 255);
    for (int i = 0; i < 11; ++i) cv::blur(bg, bg, cv::Size(7, 7), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    bg.convertTo(bg, -1, 96.0 / 256, 152);
    cv::subtract(cv::Scalar::all(255), mask4, inv4);
    cv::Mat flat;
    cv::multiply(bg, inv4, flat, 1.0 / 255);
    cv::add(flat, cap, flat);
    for (const auto& st : strokes) {
      cv::polylines(cap, st, false, cv::Scalar(0, 0, 216, 255), 6, cv::LINE_AA);
      cv::polylines(flat, st, false, cv::Scalar(0, 0, 216, 255), 6, cv::LINE_AA);
    }
    cv::Mat flat24;
    cv::cvtColor(flat, flat24, cv::COLOR_BGRA2BGR);
    cv::Mat thumb;
    cv::resize(cap, thumb, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::Mat alpha, shadow;
    cv::extractChannel(thumb, alpha, 3);
    cv::copyMakeBorder(alpha, shadow, 9, 9, 9, 9, cv::BORDER_CONSTANT, cv::Scalar(0));
    for (int i = 0; i < 4; ++i) cv::blur(shadow, shadow, cv::Size(5, 5), cv::Point(-1, -1), cv::BORDER_CONSTANT);
    benchmark::DoNotOptimize(flat24.data);
    benchmark::DoNotOptimize(shadow.data);
  }
}
CAPYRA_BENCH(BM_Commit4kOpenCV, "commit4k", "opencv")->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace capyra::bench
