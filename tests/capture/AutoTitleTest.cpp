/*
 * Checks two text helpers with tables of cases. GetAutoTitle reads a window through a source it is
 * given, so each case can plant its own caption. CutToCharacters cuts a string to a number of
 * UTF-8 characters rather than bytes.
 */
#include "capture/AutoTitle.h"

#include <gtest/gtest.h>

#include <vector>

namespace capyra {
namespace {

// ForegroundWindow hands back whatever the test stored in window, so GetAutoTitle sees exactly the
// case's caption, visibility and desktop flag.
class TFakeWindowSource : public TForegroundWindowSource {
 public:
  TForegroundWindow ForegroundWindow() override { return window; }
  TForegroundWindow window;
};

TForegroundWindow Window(bool exists, bool visible, bool desktop, const std::string& caption) {
  TForegroundWindow w;
  w.Exists = exists;
  w.Visible = visible;
  w.IsDesktop = desktop;
  w.Caption = caption;
  return w;
}

TEST(GetAutoTitle, TakesTheForegroundCaptionWithTheDesktopsRules) {
  // A caption far past the limit: the case expects it cut to its first 1023 characters.
  const std::string longCaption(2000, 'a');
  struct TCase {
    const char* what;
    TForegroundWindow window;
    std::string title;
  };
  const std::vector<TCase> cases = {
      {"an editor", Window(true, true, false, "notes.txt - Editor"), "notes.txt - Editor"},
      {"no window", Window(false, false, false, "x"), ""},
      {"a hidden window", Window(true, false, false, "Hidden"), ""},
      {"the desktop", Window(true, true, true, "Desktop"), ""},
      {"the desktop's caption", Window(true, true, false, "Program Manager"), ""},
      {"another letter case", Window(true, true, false, "program manager"), "program manager"},
      {"no caption", Window(true, true, false, ""), ""},
      {"UTF-8", Window(true, true, false, "Grüße – 東京"), "Grüße – 東京"},
      {"2000 characters", Window(true, true, false, longCaption), std::string(1023, 'a')},
  };
  for (const auto& c : cases) {
    TFakeWindowSource source;
    source.window = c.window;
    // Both strings start non-empty, so a passing case shows GetAutoTitle overwrote them, even
    // where the expected title is empty.
    std::string comment = "old comment", title = "old title";
    GetAutoTitle(source, comment, title);
    EXPECT_EQ(title, c.title) << c.what;
    EXPECT_EQ(comment, "") << c.what;
  }
}

TEST(CutToCharacters, CountsCharactersNotBytes) {
  const struct {
    std::string text;
    size_t max;
    std::string cut;
  } cases[] = {
      {"abc", 2, "ab"},
      {"abc", 3, "abc"},
      {"abc", 10, "abc"},
      {"ééé", 2, "éé"},        // two bytes each
      {"東京都", 1, "東"},     // three bytes each
      {"a😀b", 2, "a😀"},      // four bytes
      {"", 5, ""},
  };
  // In the cases, "ééé" cut to 2 gives 4 bytes, and "a😀b" cut to 2 gives 5 bytes.
  for (const auto& c : cases) EXPECT_EQ(CutToCharacters(c.text, c.max), c.cut) << c.text;
}

}  // namespace
}  // namespace capyra
