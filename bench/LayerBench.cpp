// One frame of the layered form's hide effect (style 1 at half progress: the padded blur,
// the shrink through resampling, the fade) against the same steps in OpenCV.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/BenchImages.h"
#include "ui/GenericAnim.h"

#ifdef CAPYRA_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace capyra::bench {
namespace {

constexpr int kW = 900, kH = 520;
constexpr double kProgress = 0.5;

// The form's picture: a piece of the desktop, opaque.
const TDIBmp& FormPicture() {
  static TDIBmp pic(kW, kH, 32);
  static bool filled = false;
  if (!filled) {
    const TDIBmp& desk = DesktopPicture(false, 32);
    for (int y = 0; y < kH; ++y) std::memcpy(pic.ScanLine(y), desk.ScanLine(200 + y) + 4 * 400, kW * 4);
    filled = true;
  }
  return pic;
}

// Both sides start each frame from the freshly painted picture, as the form does.
void Repaint(TDIBmp& buffer) { std::memcpy(buffer.Bits(), FormPicture().Bits(), static_cast<size_t>(buffer.ImageSize())); }

void LayerHideCapyra(benchmark::State& state) {
  TDIBmp buffer(kW, kH, 32);
  for (auto _ : state) {
    Repaint(buffer);
    RenderShowHideEffect(buffer, 1, kProgress, TPointF{});
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(LayerHideCapyra, "layer_hide", "capyra");

#ifdef CAPYRA_BENCH_OPENCV
void LayerHideOpenCV(benchmark::State& state) {
  TDIBmp buffer(kW, kH, 32);
  const TShowHideGeometry g = ShowHideGeometry(1, kProgress, kW, kH, TPointF{});
  const int m = g.Margin;
  cv::Mat padded, blurred, scaled;
  const cv::Size scaledSize(static_cast<int>(std::lround((kW + 2 * m) * g.Scale)),
                            static_cast<int>(std::lround((kH + 2 * m) * g.Scale)));
  const int sx = static_cast<int>(std::lround(g.ShiftX)), sy = static_cast<int>(std::lround(g.ShiftY));
  for (auto _ : state) {
    Repaint(buffer);
    cv::Mat dst(kH, kW, CV_8UC4, buffer.Bits(), static_cast<size_t>(buffer.WidthBytes()));
    cv::copyMakeBorder(dst, padded, m, m, m, m, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    cv::blur(padded, blurred, cv::Size(g.Kernel, g.Kernel), cv::Point(-1, -1), cv::BORDER_CONSTANT);
    cv::resize(blurred, scaled, scaledSize, 0, 0, cv::INTER_LINEAR);
    dst.setTo(cv::Scalar::all(0));
    const cv::Rect to = cv::Rect(sx, sy, scaled.cols, scaled.rows) & cv::Rect(0, 0, kW, kH);
    scaled(cv::Rect(to.x - sx, to.y - sy, to.width, to.height)).copyTo(dst(to));
    dst.convertTo(dst, -1, g.Fade);
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(LayerHideOpenCV, "layer_hide", "opencv");
#endif

}  // namespace
}  // namespace capyra::bench
