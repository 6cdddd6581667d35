/*
 * Implements the process-wide FreeType engine: a lazily built singleton that owns the library and
 * at most one current face. Select reopens only when the path changes or no open has been tried
 * yet, and resizes only when the pixel sizes change. A failed open or resize is remembered for
 * that path, so later Selects of it return null without retrying until another path or Forget
 * clears it.
 */
#include "text/QuickFontEngine.h"

namespace capyra {

TQuickFontEngine& TQuickFontEngine::Instance() {
  static TQuickFontEngine engine;
  return engine;
}

TQuickFontEngine::TQuickFontEngine() {
  // A null library makes every Select return null.
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

TQuickFontEngine::~TQuickFontEngine() {
  CloseFace();
  if (library_) FT_Done_FreeType(library_);
}

void TQuickFontEngine::CloseFace() {
  if (face_) FT_Done_Face(face_);
  face_ = nullptr;
  path_.clear();
  pathFailed_ = false;
  width_ = height_ = 0;
}

void TQuickFontEngine::Forget(const void* owner) {
  if (owner_ != owner) return;
  owner_ = nullptr;
  // The next font of this file may come after the file changed: open it afresh.
  CloseFace();
}

FT_Face TQuickFontEngine::Select(const void* owner, const std::string& path, FT_UInt pixelWidth,
                                 FT_UInt pixelHeight) {
  owner_ = owner;
  if (!library_) return nullptr;
  if (path != path_ || (!face_ && !pathFailed_)) {
    CloseFace();
    path_ = path;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0 || !face) {
      pathFailed_ = true;
      return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      pathFailed_ = true;
      return nullptr;
    }
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
      const FT_CharMap map = face->charmaps[i];
      if (map->platform_id == 3 && map->encoding_id == 0) {
        FT_Set_Charmap(face, map);
        break;
      }
    }
    face_ = face;
  }
  if (!face_) return nullptr;
  if (pixelWidth != width_ || pixelHeight != height_) {
    if (FT_Set_Pixel_Sizes(face_, pixelWidth, pixelHeight) != 0) {
      CloseFace();
      // CloseFace cleared the path; restoring it with pathFailed_ keeps later Selects of this
      // path, at any size, from reopening.
      path_ = path;
      pathFailed_ = true;
      return nullptr;
    }
    width_ = pixelWidth;
    height_ = pixelHeight;
  }
  return face_;
}

}  // namespace capyra
