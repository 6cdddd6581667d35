/*
 * Sets a capture's starting title from the foreground window's caption and clears the comment. The
 * caption is cut to a number of characters, counted by UTF-8 lead bytes.
 */
#include "capture/AutoTitle.h"

namespace capyra {

std::string CutToCharacters(const std::string& text, size_t max) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A byte that does not continue a character starts the next one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // For example, "héllo" with max 2: the lead bytes are at 0, 1 and 3; at i = 3 the count is
      // already 2, so the first 3 bytes ("hé") are returned.
      if (characters == max) return text.substr(0, i);
      ++characters;
    }
  }
  return text;
}

void GetAutoTitle(TForegroundWindowSource& source, std::string& comment, std::string& title) {
  comment.clear();
  title.clear();
  const TForegroundWindow w = source.ForegroundWindow();
  if (!w.Exists || !w.Visible || w.IsDesktop) return;
  title = CutToCharacters(w.Caption, kMaxTitleCharacters);
  if (title == "Program Manager") title.clear();
}

}  // namespace capyra
