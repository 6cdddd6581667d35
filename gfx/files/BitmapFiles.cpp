#include "gfx/files/BitmapFiles.h"

#include <cctype>
#include <cstdio>

#include "gfx/files/FileStream.h"
#include "gfx/files/PackedDIB.h"
#include "gfx/files/PngFile.h"
#include "gfx/files/TgaFile.h"

namespace capyra {

namespace {
std::string UpperExtension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}
}  // namespace

bool LoadFromFile(TDIB& bitmap, const std::string& name) {
  const std::string ext = UpperExtension(name);
  if (ext == ".PNG") return LoadPngFile(bitmap, name);
  if (ext == ".TGA") return LoadTgaFile(bitmap, name);
  if (ext != ".BMP") return false;
  TFileStream f(name, TFileStream::fmOpenRead);
  if (!f.IsOpen()) return false;
  try {
    LoadFromStream(bitmap, f);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SaveToFile(const TDIB& bitmap, const std::string& name) {
  if (UpperExtension(name) == ".PNG") return SavePngFile(bitmap, name);
  bool ok = false;
  {
    TFileStream f(name, TFileStream::fmCreate);
    if (!f.IsOpen()) return false;
    try {
      SaveToStream(bitmap, f);
      ok = true;
    } catch (const std::exception&) {
      ok = false;
    }
    if (!f.Close()) ok = false;
  }
  if (!ok) std::remove(name.c_str());
  return ok;
}

}  // namespace capyra
