/*
 * Checks how ChoosePlatform picks X11 or Wayland from environment variables, read through a lookup
 * function instead of the real environment. ChooseIn turns a map into that lookup, so each case
 * states exactly which variables exist and which do not. The table covers the session's own hints
 * and the CAPYRA_PLATFORM override, and a second test checks that an unknown override gives an
 * error naming both the accepted values and the rejected one.
 */
#include "platform/PlatformChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace capyra {
namespace {

// One row of the table: What labels failures, Variables is the whole environment the chooser sees,
// and Expected is the platform it must return.
struct TEnvironmentCase {
  const char* What;
  std::map<std::string, std::string> Variables;
  TDesktopPlatform Expected;
};

// Variables missing from the map come back as nullptr rather than as empty strings, so a case can
// tell unset from set-but-empty, as "an empty socket name" needs. The returned c_str pointers live
// as long as the map, which outlasts the ChoosePlatform call.
TPlatformChoice ChooseIn(const std::map<std::string, std::string>& variables) {
  return ChoosePlatform([&](const char* name) -> const char* {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  });
}

TEST(PlatformChoiceTest, FollowsTheSessionUnlessForced) {
  const TEnvironmentCase cases[] = {
      {"nothing set", {}, TDesktopPlatform::X11},
      {"an X display only", {{"DISPLAY", ":0"}}, TDesktopPlatform::X11},
      {"an X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, TDesktopPlatform::X11},
      {"a Wayland socket", {{"WAYLAND_DISPLAY", "wayland-1"}}, TDesktopPlatform::Wayland},
      {"a Wayland socket beside Xwayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":1"}},
       TDesktopPlatform::Wayland},
      {"a Wayland session without the socket's name", {{"XDG_SESSION_TYPE", "wayland"}}, TDesktopPlatform::Wayland},
      {"an empty socket name", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, TDesktopPlatform::X11},
      {"a tty session", {{"XDG_SESSION_TYPE", "tty"}}, TDesktopPlatform::X11},
      {"X11 forced in a Wayland session",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"CAPYRA_PLATFORM", "x11"}},
       TDesktopPlatform::X11},
      {"Wayland forced in an X11 session", {{"DISPLAY", ":0"}, {"CAPYRA_PLATFORM", "wayland"}},
       TDesktopPlatform::Wayland},
      {"an empty override", {{"WAYLAND_DISPLAY", "wayland-0"}, {"CAPYRA_PLATFORM", ""}}, TDesktopPlatform::Wayland},
  };
  // Error is compared with "" rather than tested for emptiness, so any message shows up in the
  // failure output.
  for (const TEnvironmentCase& c : cases) {
    const TPlatformChoice choice = ChooseIn(c.Variables);
    EXPECT_EQ(choice.Error, "") << c.What;
    EXPECT_EQ(choice.Platform, c.Expected) << c.What;
  }
}

TEST(PlatformChoiceTest, AnUnknownOverrideIsAnError) {
  // A Wayland socket is present as well, so the error is reported even where the session alone
  // could decide.
  const TPlatformChoice choice = ChooseIn({{"CAPYRA_PLATFORM", "mir"}, {"WAYLAND_DISPLAY", "wayland-0"}});
  EXPECT_NE(choice.Error.find("x11 or wayland"), std::string::npos) << choice.Error;
  EXPECT_NE(choice.Error.find("'mir'"), std::string::npos) << choice.Error;
  EXPECT_FALSE(ChooseIn({{"CAPYRA_PLATFORM", "X11"}}).Error.empty()) << "the names are written in lower case";
}

}  // namespace
}  // namespace capyra
