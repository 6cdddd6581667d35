#include "util/CommandLine.h"

#include <gtest/gtest.h>

namespace capyra {
namespace {

TEST(CommandLine, StartsAndRequests) {
  struct Case {
    std::vector<std::string> args;
    TStartKind kind;
    TCaptureRequest request = TCaptureRequest::Screen;
  };
  const Case cases[] = {
      {{}, TStartKind::Plain},
      {{"/Tray"}, TStartKind::Tray},
      {{"/tRaY"}, TStartKind::Tray},
      {{"some", "words"}, TStartKind::Plain},  // as a plain start always has
      {{"--capture"}, TStartKind::HandOver, TCaptureRequest::Screen},
      {{"--capture-window"}, TStartKind::HandOver, TCaptureRequest::Window},
      {{"--capture-zoom"}, TStartKind::HandOver, TCaptureRequest::Zoom},
      {{"--help"}, TStartKind::Help},
      {{"-h"}, TStartKind::Help},
      {{"--version"}, TStartKind::Version},
      {{"--full", "--unknown", "--help"}, TStartKind::BadUsage},  // read in order
  };
  for (const Case& c : cases) {
    const TCommandLine r = ParseCommandLine(c.args);
    const std::string what = c.args.empty() ? std::string("(none)") : c.args[0];
    EXPECT_EQ(r.Kind, c.kind) << what << ": " << r.Error;
    if (c.kind == TStartKind::HandOver) {
      EXPECT_EQ(r.Request, c.request) << what;
    }
  }
}

TEST(CommandLine, TrayInAnyLetterCaseAnywhereInTheList) {
  auto tray = [](std::vector<std::string> args) { return ParseCommandLine(args).Kind == TStartKind::Tray; };
  EXPECT_TRUE(tray({"/Tray"}));
  EXPECT_TRUE(tray({"/tray"}));
  EXPECT_TRUE(tray({"/TRAY"}));
  EXPECT_TRUE(tray({"other", "/tRaY"}));
  EXPECT_FALSE(tray({}));
  EXPECT_FALSE(tray({"tray"}));
  EXPECT_FALSE(tray({"/Tray2"}));
  EXPECT_FALSE(tray({"-tray"}));
  EXPECT_FALSE(tray({" /Tray"}));
}

TEST(CommandLine, OneShotOptions) {
  TCommandLine r = ParseCommandLine({"--full", "--region", "-10,20,300,200", "--delay=1.5", "--no-pointer", "-o",
                                     "/tmp/a b/Shot.JPEG"});
  ASSERT_EQ(r.Kind, TStartKind::OneShot) << r.Error;
  EXPECT_TRUE(r.Shot.HasRegion);
  EXPECT_EQ(r.Shot.Region, (TScreenRegion{-10, 20, 300, 200}));
  EXPECT_DOUBLE_EQ(r.Shot.DelaySeconds, 1.5);
  EXPECT_EQ(r.Shot.Pointer, 0);
  EXPECT_EQ(r.Shot.OutputFile, "/tmp/a b/Shot.JPEG");
  EXPECT_FALSE(r.Shot.Clipboard);

  r = ParseCommandLine({"--window", "--pointer", "--clipboard", "--full"});
  ASSERT_EQ(r.Kind, TStartKind::OneShot) << r.Error;
  EXPECT_TRUE(r.Shot.Window);
  EXPECT_EQ(r.Shot.Pointer, 1);
  EXPECT_TRUE(r.Shot.Clipboard);
  EXPECT_TRUE(r.Shot.OutputFile.empty());

  r = ParseCommandLine({"--full", "--output=x.bmp"});
  ASSERT_EQ(r.Kind, TStartKind::OneShot) << r.Error;
  EXPECT_EQ(r.Shot.Pointer, -1) << "as the settings say";
  EXPECT_EQ(r.Shot.OutputFile, "x.bmp");
}

TEST(CommandLine, BadUsageSaysWhat) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--full"}, "one of the two"},
      {{"--full", "-o", "a.png", "--clipboard"}, "one of the two"},
      {{"--full", "-o"}, "-o needs a value"},
      {{"--full", "--clipboard", "--region", "1,2,3"}, "X,Y,W,H"},
      {{"--full", "--clipboard", "--region", "1,2,0,5"}, "X,Y,W,H"},
      {{"--full", "--clipboard", "--region", "a,b,c,d"}, "X,Y,W,H"},
      {{"--full", "--clipboard", "--region"}, "--region needs a value"},
      {{"--full", "--clipboard", "--delay", "-1"}, "--delay"},
      {{"--full", "--clipboard", "--delay", "9999"}, "--delay"},
      {{"--full", "--clipboard", "--delay", "nan"}, "--delay"},
      {{"--full", "--clipboard", "--window", "--region", "0,0,5,5"}, "do not go together"},
      {{"--clipboard"}, "go with --full"},
      {{"-o", "a.png"}, "go with --full"},
      {{"--capture", "--capture-zoom"}, "one capture at a time"},
      {{"--capture", "--full", "--clipboard"}, "take no other options"},
      {{"--capture", "/Tray"}, "take no other options"},
      {{"/Tray", "--full", "--clipboard"}, "do not go together"},
  };
  for (const Case& c : cases) {
    const TCommandLine r = ParseCommandLine(c.args);
    EXPECT_EQ(r.Kind, TStartKind::BadUsage) << c.args[0];
    EXPECT_NE(r.Error.find(c.mentions), std::string::npos) << r.Error;
  }
}

}  // namespace
}  // namespace capyra
