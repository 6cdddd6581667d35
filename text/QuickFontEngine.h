#pragma once
// The one FreeType engine of the process. It holds one current face; the internal font
// about to render or measure makes itself current, and the face is reopened or resized
// only when that changes. Main thread only.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace capyra {

class TQuickFontEngine {
 public:
  static TQuickFontEngine& Instance();

  // Makes Owner's face current: face 0 of Path at the given pixel sizes, with the symbol
  // character map when the face has one. Null when the file cannot be opened as a
  // scalable face (the engine then has no current face).
  FT_Face Select(const void* owner, const std::string& path, FT_UInt pixelWidth, FT_UInt pixelHeight);
  // Whether Owner's face is the current one (no reopening needed).
  bool IsCurrent(const void* owner) const { return owner_ == owner && owner != nullptr; }
  FT_Face Face() const { return face_; }
  // Called when an owner goes away: its face is closed, so a later owner (perhaps at the
  // same address, perhaps of a file rewritten since) opens the file afresh.
  void Forget(const void* owner);

  TQuickFontEngine(const TQuickFontEngine&) = delete;
  TQuickFontEngine& operator=(const TQuickFontEngine&) = delete;

 private:
  TQuickFontEngine();
  ~TQuickFontEngine();
  void CloseFace();

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string path_;
  bool pathFailed_ = false;
  FT_UInt width_ = 0, height_ = 0;
  const void* owner_ = nullptr;
};

}  // namespace capyra
