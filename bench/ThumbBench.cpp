// One drawn frame of the resting thumbnail of a full 1920 x 1080 capture (864 x 486 plus
// the shadow border) and of a full 3840 x 2160 one: the form's paint into the back buffer
// at the pose it rests in after 120 ticks, against OpenCV's cubic perspective warp of the
// same image to the same corners (after clearing the buffer, as the paint leaves nothing
// of the last frame either). The paint is measured rather than the tick, which need not
// draw every time. The form draws its resting frames on one thread; OpenCV shares its warp
// among all the processor's cores, so it runs twice: as it comes (`opencv`) and held to one
// thread (`opencv1`), the like-for-like peer.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchImages.h"
#include "capture/ThumbnailImage.h"
#include "gfx/kernels/RowBands.h"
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
  explicit TRestingDesk(bool uhd) : uhd_(uhd) {}
  TPoint PointerPos() const override { return TPoint{}; }
  bool DragRunning() const override { return false; }
  TRect MainBounds() const override { return TRect{200, 300, 700, 700}; }
  TRect MainMonitor() const override { return uhd_ ? TRect{0, 0, 3840, 2160} : TRect{0, 0, 1920, 1080}; }
  int32_t MainClientMiddleY() const override { return 500; }
  bool MainVisible() const override { return true; }
  bool MainActive() const override { return true; }
  bool ScreenSaverOn() const override { return false; }
  void RaiseMain() override {}
  void DragOut() override {}
  bool IsCurrentThumb(const TThumbForm*) const override { return true; }
  void ForgetThumb(const TThumbForm*) override {}

 private:
  bool uhd_;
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

std::unique_ptr<TDIB> CaptureThumbnail(bool uhd) {
  const TDIBmp& desk = DesktopPicture(uhd, 32);
  return MakeThumbnailImage(desk, desk.BoundsRect(), uhd ? 3840 : 1920, uhd ? 2160 : 1080);
}

// The form of a full capture's thumbnail, resting beside the main window.
struct TRestingThumb {
  explicit TRestingThumb(bool uhd) : desk(uhd), image(CaptureThumbnail(uhd)), form(desk, image, TPointF{960, 540}) {
    form.SetHost(&window);
    for (int i = 0; i < 120; ++i) form.Tick(0, 16);
  }
  TRestingDesk desk;
  TSilentWindow window;
  std::unique_ptr<TDIB> image;
  TThumbForm form;
};

void ThumbFrameCapyra(benchmark::State& state, bool uhd) {
  TRestingThumb thumb(uhd);
  const TRect content = thumb.form.ContentRect();
  TDIB buffer(content.Width(), content.Height(), 32);
  // One thread, as the form draws its frames at rest.
  const TRowBandsOnThisThread oneThread;
  for (auto _ : state) {
    thumb.form.FormPaint(buffer);
    benchmark::ClobberMemory();
  }
}
void ThumbFrameCapyra1080(benchmark::State& state) { ThumbFrameCapyra(state, false); }
void ThumbFrameCapyra4k(benchmark::State& state) { ThumbFrameCapyra(state, true); }
CAPYRA_BENCH(ThumbFrameCapyra1080, "thumb_frame", "capyra");
CAPYRA_BENCH(ThumbFrameCapyra4k, "thumb_frame_4k", "capyra");

#ifdef CAPYRA_BENCH_OPENCV
void ThumbFrameOpenCV(benchmark::State& state, bool uhd, bool oneThread) {
  TRestingThumb thumb(uhd);
  const int threads = cv::getNumThreads();
  if (oneThread) cv::setNumThreads(1);
  const TDIB& src = *thumb.form.FullImage();
  const TRect content = thumb.form.ContentRect();
  TDIB buffer(content.Width(), content.Height(), 32);
  const cv::Mat in(src.Height(), src.Width(), CV_8UC4, src.Bits(), static_cast<size_t>(src.WidthBytes()));
  cv::Mat out(buffer.Height(), buffer.Width(), CV_8UC4, buffer.Bits(), static_cast<size_t>(buffer.WidthBytes()));
  const float w = static_cast<float>(src.Width()), h = static_cast<float>(src.Height());
  const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  cv::Point2f to[4];
  for (int i = 0; i < 4; ++i)
    to[i] = cv::Point2f(static_cast<float>(thumb.form.LocalCorners[i].X), static_cast<float>(thumb.form.LocalCorners[i].Y));
  for (auto _ : state) {
    FillRect(buffer, buffer.BoundsRect(), 0, 256);
    const cv::Mat m = cv::getPerspectiveTransform(from, to);
    cv::warpPerspective(in, out, m, out.size(), cv::INTER_CUBIC, cv::BORDER_TRANSPARENT);
    benchmark::ClobberMemory();
  }
  cv::setNumThreads(threads);
}
void ThumbFrameOpenCV1080(benchmark::State& state) { ThumbFrameOpenCV(state, false, false); }
void ThumbFrameOpenCV4k(benchmark::State& state) { ThumbFrameOpenCV(state, true, false); }
void ThumbFrameOpenCVOneThread1080(benchmark::State& state) { ThumbFrameOpenCV(state, false, true); }
void ThumbFrameOpenCVOneThread4k(benchmark::State& state) { ThumbFrameOpenCV(state, true, true); }
CAPYRA_BENCH(ThumbFrameOpenCV1080, "thumb_frame", "opencv");
CAPYRA_BENCH(ThumbFrameOpenCV4k, "thumb_frame_4k", "opencv");
CAPYRA_BENCH(ThumbFrameOpenCVOneThread1080, "thumb_frame", "opencv1");
CAPYRA_BENCH(ThumbFrameOpenCVOneThread4k, "thumb_frame_4k", "opencv1");
#endif

}  // namespace
}  // namespace capyra::bench
