#pragma once
// The title and comment a capture starts with, taken from the window the user worked in.
// The desktop layer reports that window through a small interface; tests use a fake.
#include <string>

namespace capyra {

struct TForegroundWindow {
  bool Exists = false;     // there is a window with the user's focus
  bool Visible = false;    // it is shown
  bool IsDesktop = false;  // the desktop itself (its own window, or the root)
  std::string Caption;     // UTF-8; empty when it has none
};

class TForegroundWindowSource {
 public:
  virtual ~TForegroundWindowSource() = default;
  virtual TForegroundWindow ForegroundWindow() = 0;
};

// Longest title kept, in characters.
constexpr size_t kMaxTitleCharacters = 1023;

// Title: the caption of the foreground window, cut to 1023 characters; empty for the
// desktop, for no or a hidden window, and for the desktop's own caption "Program
// Manager" (exactly, case-sensitive). Comment: the address a browser window shows; this
// desktop offers none, so it stays empty. Both are always assigned.
void GetAutoTitle(TForegroundWindowSource& source, std::string& comment, std::string& title);

// The first Max characters (code points) of UTF-8 text; never splits a character.
std::string CutToCharacters(const std::string& text, size_t max);

}  // namespace capyra
