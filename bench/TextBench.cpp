// Text drawing against Qt's: the overlay readout (seven short lines at 13-15 px) and a
// paragraph of prose wrapped to 600 px at 11 px, both on the same font file, at the same
// pixel sizes, into the same 32-bit premultiplied destination, with warm glyph caches.
// text_label_cold/capyra is the first use of a face: file opened, glyphs rendered.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchImages.h"
#include "gfx/DIBmp.h"
#include "text/QuickFont.h"
#include "text/QuickFontCache.h"
#include "text/QuickFontPresets.h"
#include "text/QuickText.h"

#ifdef CAPYRA_BENCH_QT
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#endif

namespace capyra::bench {
namespace {

// Both the Capyra and the Qt runs load this one file, so both draw the same glyph shapes.
const std::string kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TLabelLine {
  const char16_t* Text;
  int Pixels;
};
// Pixels must stay between 13 and 15: both draw loops pick the font as fonts[Pixels - 13].
const TLabelLine kLabel[] = {
    {u"x 1234", 13}, {u"y 987", 13}, {u"RGB 255 255 255", 14}, {u"HLS 210 47% 80%", 14},
    {u"#FFC080", 15}, {u"Zoom 8x", 13}, {u"W 1920 H 1080", 15},
};
constexpr int kLabelW = 220, kLabelH = 150;
// The seven lines start at y 2, 22, … 122; the last ends at 142, inside the 150-pixel bitmap.
constexpr int kLineStep = 20;

constexpr int kParagraphW = 600, kParagraphH = 400, kParagraphPx = 11;

// Built once: the sentence repeats until there are at least 2048 UTF-16 units, then is cut to
// exactly 2048, so it may end mid-word.
const std::u16string& Prose() {
  static const std::u16string text = [] {
    const std::u16string sentence =
        u"The capture freezes the whole screen under a soft tint, and the user draws a loose loop around "
        u"the part worth keeping, marks it up with a few strokes of ink, and lets go. ";
    std::u16string t;
    while (t.size() < 2048) t += sentence;
    t.resize(2048);
    return t;
  }();
  return text;
}

// The slot is chosen by width alone: 220 gets the label bitmap, any other width the paragraph
// bitmap. The height counts only on first creation, and the Capyra and Qt runs share each bitmap.
TDIBmp& Destination(int w, int h) {
  static std::unique_ptr<TDIBmp> label, paragraph;
  auto& slot = w == kLabelW ? label : paragraph;
  if (!slot) slot = std::make_unique<TDIBmp>(w, h, 32);
  return *slot;
}

// Every byte 0xFF gives opaque white in the 32-bit premultiplied layout.
void Clear(TDIBmp& d) { std::memset(d.Bits(), 0xFF, static_cast<size_t>(d.ImageSize())); }

void InitFonts() {
  static bool done = [] {
    InitQuickFonts("/nonexistent/");
    return true;
  }();
  (void)done;
}

std::unique_ptr<TQuickFont> FontAt(float px) {
  auto f = std::make_unique<TQuickFont>();
  f->SetHeight(px);
  f->SetName(kFontFile);
  return f;
}

// Each line gets the box x 4 to 216 and 20 pixels of height, in opaque black.
void DrawLabel(TDIBmp& d, TQuickFont* const fonts[3]) {
  int y = 2;
  for (const TLabelLine& line : kLabel) {
    TQuickTextRect r{4, static_cast<double>(y), kLabelW - 4.0, static_cast<double>(y + kLineStep)};
    DrawQuickText(&d, *fonts[line.Pixels - 13], line.Text, 256, 0xFF000000, 0, r);
    y += kLineStep;
  }
}

void TextLabelCapyra(benchmark::State& state) {
  InitFonts();
  auto f13 = FontAt(13), f14 = FontAt(14), f15 = FontAt(15);
  TQuickFont* const fonts[3] = {f13.get(), f14.get(), f15.get()};
  TDIBmp& d = Destination(kLabelW, kLabelH);
  Clear(d);
  DrawLabel(d, fonts);  // warm the cache
  for (auto _ : state) {
    DrawLabel(d, fonts);
    benchmark::DoNotOptimize(d.Bits());
  }
}
CAPYRA_BENCH(TextLabelCapyra, "text_label", "capyra");

void TextLabelColdCapyra(benchmark::State& state) {
  InitFonts();
  TDIBmp& d = Destination(kLabelW, kLabelH);
  Clear(d);
  // Nudge steps through 1/64 … 57/64 and then wraps, so 13 + nudge stays below 14. The three
  // heights never meet each other or the warm integer sizes.
  float nudge = 0;
  for (auto _ : state) {
    // A height never used before: a new internal font, its face opened and its glyphs made.
    nudge += 1.0f / 64;
    if (nudge >= 0.9f) nudge = 1.0f / 64;
    auto f13 = FontAt(13 + nudge), f14 = FontAt(14 + nudge), f15 = FontAt(15 + nudge);
    TQuickFont* const fonts[3] = {f13.get(), f14.get(), f15.get()};
    DrawLabel(d, fonts);
    benchmark::DoNotOptimize(d.Bits());
    // The fonts are released before FreeUnreferencedFonts, so it can drop them. This clean-up is
    // kept out of the timing: only making the fonts and the first draw are measured.
    state.PauseTiming();
    f13.reset();
    f14.reset();
    f15.reset();
    FreeUnreferencedFonts();
    state.ResumeTiming();
  }
}
CAPYRA_BENCH(TextLabelColdCapyra, "text_label_cold", "capyra");

void TextParagraphCapyra(benchmark::State& state) {
  InitFonts();
  auto font = FontAt(kParagraphPx);
  // A width of 620 selects the paragraph bitmap; the box 10 to 610 gives the 600-pixel wrap width.
  TDIBmp& d = Destination(kParagraphW + 20, kParagraphH);
  Clear(d);
  const std::u16string& text = Prose();
  auto draw = [&] {
    TQuickTextRect r{10, 10, 10.0 + kParagraphW, kParagraphH - 10.0};
    DrawQuickText(&d, *font, text, 256, 0xFF000000, QT_WrapWords | QT_AlignLeft, r);
  };
  draw();
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(d.Bits());
  }
}
CAPYRA_BENCH(TextParagraphCapyra, "text_paragraph", "capyra");

#ifdef CAPYRA_BENCH_QT

// Qt needs an application object for its font database; the offscreen platform needs no
// display.
QString QtFamily() {
  static QString family = [] {
    // This must happen before the QGuiApplication exists; a platform already chosen in the
    // environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // These are static because QGuiApplication keeps references to argc and argv for its whole
    // life; the application object itself is never deleted.
    static int argc = 1;
    static char name[] = "capyra_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(kFontFile));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // If the file cannot be registered, Qt falls back to the family name.
    return families.isEmpty() ? QString("DejaVu Sans") : families.front();
  }();
  return family;
}

QFont QtFont(int px) {
  QFont f(QtFamily());
  f.setPixelSize(px);
  return f;
}

QImage Wrap(TDIBmp& d) {
  // The QImage draws straight into the bitmap's memory without owning it, which relies on
  // Destination's bitmaps never being freed.
  return QImage(d.Bits(), d.Width(), d.Height(), d.WidthBytes(), QImage::Format_ARGB32_Premultiplied);
}

void TextLabelQt(benchmark::State& state) {
  const QFont fonts[3] = {QtFont(13), QtFont(14), QtFont(15)};
  std::vector<QString> lines;
  for (const TLabelLine& l : kLabel) lines.push_back(QString::fromUtf16(l.Text));
  TDIBmp& d = Destination(kLabelW, kLabelH);
  Clear(d);
  QImage image = Wrap(d);
  auto draw = [&] {
    // A new QPainter each time, so its begin and end are part of every timed draw.
    QPainter p(&image);
    p.setPen(Qt::black);
    int y = 2;
    for (size_t i = 0; i < lines.size(); ++i) {
      p.setFont(fonts[kLabel[i].Pixels - 13]);
      // A width of 212 covers x 4 to 215, the same pixels as Capyra's box from 4 to 216.
      p.drawText(QRect(4, y, kLabelW - 8, kLineStep), Qt::AlignLeft | Qt::AlignTop, lines[i]);
      y += kLineStep;
    }
  };
  draw();
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(image.constBits());
  }
}
CAPYRA_BENCH(TextLabelQt, "text_label", "qt");

void TextParagraphQt(benchmark::State& state) {
  const QFont font = QtFont(kParagraphPx);
  const QString text = QString::fromStdU16String(Prose());
  TDIBmp& d = Destination(kParagraphW + 20, kParagraphH);
  Clear(d);
  QImage image = Wrap(d);
  auto draw = [&] {
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setFont(font);
    // Gives the same 600 × 380 box at (10, 10) as the Capyra paragraph.
    p.drawText(QRect(10, 10, kParagraphW, kParagraphH - 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  };
  draw();
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(image.constBits());
  }
}
CAPYRA_BENCH(TextParagraphQt, "text_paragraph", "qt");

#endif

}  // namespace
}  // namespace capyra::bench
