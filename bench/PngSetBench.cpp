// Our PNG writer against libpng at level 9 on a set of pictures of different kinds: per
// picture the wall time (ours on two threads where the second core is free, libpng on
// one) and the file size (the `bytes` counter). scripts/png-set-report.py prints the
// ratios and whether each row meets the goal.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchImages.h"
#include "bench/GeneratedPictures.h"
#include "bench/LibpngLevel9.h"
#include "output/PngEncoder.h"

namespace capyra::bench {
namespace {

struct TSetPicture {
  const char* Name;
  const TDIBmp& (*Get)();
};

const TSetPicture kSet[] = {
    {"desktop-1080", []() -> const TDIBmp& { return DesktopPicture(false, 24); }},
    {"desktop-4k", []() -> const TDIBmp& { return DesktopPicture(true, 24); }},
    {"photo-desktop-1080", []() -> const TDIBmp& { return PhotoDesktopPicture(false, 24); }},
    {"photo-desktop-4k", []() -> const TDIBmp& { return PhotoDesktopPicture(true, 24); }},
    {"painterly-4k", PainterlyWallpaperPicture},
    {"text-windows-4k", TextWindowsPicture},
    {"gradients-4k", GradientDesktopPicture},
    {"flat-photo-4k", FlatPhotoPicture},
};

void Capyra(benchmark::State& state, const TSetPicture* p) {
  const TDIBmp& pic = p->Get();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    if (!EncodePng(pic, TPngAlpha::None, kPngFileLevel, out)) state.SkipWithError("encoding failed");
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void Libpng9(benchmark::State& state, const TSetPicture* p) {
  const TDIBmp& pic = p->Get();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = LibpngLevel9(pic, false);
    if (out.empty()) state.SkipWithError("libpng failed");
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

const bool kRegistered = [] {
  for (const TSetPicture& p : kSet) {
    benchmark::RegisterBenchmark((std::string("png_set/capyra/") + p.Name).c_str(), Capyra, &p)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("png_set/libpng9/") + p.Name).c_str(), Libpng9, &p)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
}  // namespace capyra::bench
