// One frame of the resting thumbnail of a full 1920 x 1080 capture (864 x 486 plus the
// shadow border): its tick and the cubic perspective warp into the back buffer, against
// OpenCV's cubic perspective warp of the same image to the same corners.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchImages.h"
#include "capture/ThumbnailImage.h"
#include "gfx/ops/PixelOps.h"
#include "thumb/ThumbForm.h"

#ifdef CAPYRA_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace capyra::bench {
namespace {

class TRestingDesk : public TThumbDesk {
 public:
  TPoint PointerPos() const override { return TPoint{}; }
  bool DragRunning() const override { return false; }
  TRect MainBounds() const override { return TRect{200, 300, 700, 700}; }
  TRect MainMonitor() const override { return TRect{0, 0, 1920, 1080}; }
  int32_t MainClientMiddleY() const override { return 500; }
  bool MainVisible() const override { return true; }
  bool MainActive() const override { return true; }
  void RaiseMain() override {}
  void DragOut() override {}
  bool IsCurrentThumb(const TThumbForm*) const override { return true; }
  void ForgetThumb(const TThumbForm*) override {}
};

// A shown window that takes every push and does nothing with it.
class TSilentWindow : public TLayeredWindowHost {
 public:
  bool HasWindow() const override { return true; }
  bool IsVisible() const override { return true; }
  void SetVisible(bool) override {}
  void RequestPaint() override {}
  void Push(const TLayeredPush& p) override { benchmark::DoNotOptimize(p.Buffer); }
  void MoveOpaque(const TRect&) override {}
  void DrawOpaque(const TDIB&) override {}
  void ApplyStyle(const TWindowStyle&) override {}
  void Close() override {}
};

std::unique_ptr<TDIB> CaptureThumbnail() {
  const TDIBmp& desk = DesktopPicture(false, 32);
  return MakeThumbnailImage(desk, desk.BoundsRect(), 1920, 1080);
}

void ThumbFrameCapyra(benchmark::State& state) {
  TRestingDesk desk;
  TSilentWindow window;
  auto image = CaptureThumbnail();
  TThumbForm form(desk, image, TPointF{960, 540});
  form.SetHost(&window);
  for (int i = 0; i < 120; ++i) form.Tick(0, 16);  // at rest beside the main window
  for (auto _ : state) {
    form.Tick(0, 16);
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(ThumbFrameCapyra, "thumb_frame", "capyra");

#ifdef CAPYRA_BENCH_OPENCV
void ThumbFrameOpenCV(benchmark::State& state) {
  TRestingDesk desk;
  auto image = CaptureThumbnail();
  TThumbForm form(desk, image, TPointF{960, 540});
  for (int i = 0; i < 120; ++i) form.Tick(0, 16);
  const TDIB& src = *form.FullImage();
  const TRect content = form.ContentRect();
  TDIB buffer(content.Width(), content.Height(), 32);
  const cv::Mat in(src.Height(), src.Width(), CV_8UC4, src.Bits(), static_cast<size_t>(src.WidthBytes()));
  cv::Mat out(buffer.Height(), buffer.Width(), CV_8UC4, buffer.Bits(), static_cast<size_t>(buffer.WidthBytes()));
  const float w = static_cast<float>(src.Width()), h = static_cast<float>(src.Height());
  const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  cv::Point2f to[4];
  for (int i = 0; i < 4; ++i)
    to[i] = cv::Point2f(static_cast<float>(form.LocalCorners[i].X), static_cast<float>(form.LocalCorners[i].Y));
  for (auto _ : state) {
    FillRect(buffer, buffer.BoundsRect(), 0, 256);
    const cv::Mat m = cv::getPerspectiveTransform(from, to);
    cv::warpPerspective(in, out, m, out.size(), cv::INTER_CUBIC, cv::BORDER_TRANSPARENT);
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(ThumbFrameOpenCV, "thumb_frame", "opencv");
#endif

}  // namespace
}  // namespace capyra::bench
