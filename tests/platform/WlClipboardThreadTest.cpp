// The running program's Wayland clipboard against a real compositor: run by
// tests/wayland/clipboard_thread.sh inside a headless sway (CAPYRA_TEST_WAYLAND=1), with
// wl-paste and wl-copy as the other clients; skipped elsewhere, so that no test touches
// the clipboard of the session it runs in.
#include "platform/wayland/WlClipboardThread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/files/PngFile.h"

namespace capyra {
namespace {

// What Command writes on its standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

class WlClipboardThread : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* on = std::getenv("CAPYRA_TEST_WAYLAND");
    if (!on || std::strcmp(on, "1") != 0) GTEST_SKIP() << "runs in tests/wayland/clipboard_thread.sh";
    std::string error;
    thread_ = TWlClipboardThread::Start(error);
    ASSERT_NE(thread_, nullptr) << error;
  }
  std::unique_ptr<TWlClipboardThread> thread_;
};

// Colour samples: the same text under every text name, and the type list is the text's.
TEST_F(WlClipboardThread, TextUnderEveryTextName) {
  const std::string sample = "#D80000";
  ASSERT_TRUE(thread_->Own(TextContents(sample)));
  EXPECT_EQ(Output("wl-paste -l"), "text/plain;charset=utf-8\ntext/plain\nUTF8_STRING\nTEXT\nSTRING\n");
  for (const char* type : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"}) {
    EXPECT_EQ(Output(std::string("wl-paste -n -t '") + type + "'"), sample) << type;
  }
}

// The picture, then text over it, then the picture again after another client's copy: each
// copy takes the clipboard, and a reader that stops early harms nothing.
TEST_F(WlClipboardThread, EachCopyTakesTheClipboardOverAndReadersMayStopEarly) {
  TDIB flat(320, 240, 24, true);
  uint32_t noise = 12345;  // a picture that compresses badly: larger than a pipe holds
  for (int32_t y = 0; y < flat.Height(); ++y) {
    for (int32_t x = 0; x < flat.Width() * 3; ++x) {
      noise = noise * 1103515245u + 12345u;
      flat.ScanLine(y)[x] = static_cast<uint8_t>(noise >> 24);
    }
  }
  const auto samePicture = [&](const std::string& png) {
    TDIB read;
    if (!ReadPng(read, reinterpret_cast<const uint8_t*>(png.data()), png.size())) return false;
    if (read.Width() != flat.Width() || read.Height() != flat.Height() || read.BitCount() != 24) return false;
    for (int32_t y = 0; y < flat.Height(); ++y)
      if (std::memcmp(read.ScanLine(y), flat.ScanLine(y), static_cast<size_t>(flat.Width()) * 3) != 0) return false;
    return true;
  };

  ASSERT_TRUE(thread_->Own(PictureContents(flat)));
  EXPECT_EQ(Output("wl-paste -l"), "image/png\nimage/bmp\n");
  EXPECT_EQ(Output("wl-paste -t image/png | head -c 8"), "\x89PNG\r\n\x1a\n");  // the reader stops early
  EXPECT_TRUE(samePicture(Output("wl-paste -t image/png")));
  EXPECT_EQ(Output("wl-paste -t image/bmp | head -c 2"), "BM");

  ASSERT_TRUE(thread_->Own(TextContents("#00FF7F")));
  EXPECT_EQ(Output("wl-paste -n"), "#00FF7F");

  ASSERT_EQ(std::system("wl-copy 'from another client' 2>/dev/null"), 0);
  EXPECT_EQ(Output("wl-paste -n"), "from another client");
  ASSERT_TRUE(thread_->Own(PictureContents(flat)));
  EXPECT_TRUE(samePicture(Output("wl-paste -t image/png")));
}

}  // namespace
}  // namespace capyra
