#include "util/KeyBindingText.h"

#include <gtest/gtest.h>

namespace capyra {
namespace {

TEST(KeyBindingText, ShellWordQuotesOnlyWhatNeedsIt) {
  const struct {
    const char* Word;
    const char* Quoted;
  } cases[] = {
      {"capyra", "capyra"},
      {"/usr/local/bin/capyra-1.2_x86+64", "/usr/local/bin/capyra-1.2_x86+64"},
      {"/home/ann/My Programs/capyra", "'/home/ann/My Programs/capyra'"},
      {"/opt/it's/capyra", "'/opt/it'\\''s/capyra'"},
      {"/tmp/$HOME;rm", "'/tmp/$HOME;rm'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellWord(c.Word), c.Quoted) << c.Word;
}

// The three commands, the hot keys they stand for, in the order of the hot keys.
TEST(KeyBindingText, OneBindingForEachHotKey) {
  const std::vector<TKeyBinding> b = WaylandKeyBindings("/opt/my apps/capyra");
  ASSERT_EQ(b.size(), 3u);
  const char* keys[] = {"Print", "Alt+Print", "Ctrl+Print"};
  const char* commands[] = {"'/opt/my apps/capyra' --capture", "'/opt/my apps/capyra' --capture-window",
                            "'/opt/my apps/capyra' --capture-zoom"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(b[i].Key, keys[i]);
    EXPECT_EQ(b[i].Command, commands[i]);
    EXPECT_FALSE(b[i].Description.empty());
  }
}

// The page names each command and gives sway's line for each, ready to paste.
TEST(KeyBindingText, TextHoldsTheCommandsAndSwayLines) {
  const std::string text = WaylandKeyBindingText("capyra");
  for (const char* line : {"    capyra --capture    ", "    capyra --capture-window    ",
                           "    capyra --capture-zoom    ", "bindsym Print exec capyra --capture\n",
                           "bindsym Alt+Print exec capyra --capture-window\n",
                           "bindsym Ctrl+Print exec capyra --capture-zoom\n", "sway"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " is not in:\n" << text;
  }
  EXPECT_LT(text.find("capyra --capture-zoom    "), text.find("bindsym Print")) << "the commands come first";
}

}  // namespace
}  // namespace capyra
