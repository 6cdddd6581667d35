/*
 * Maps the export formats to file extensions and back by suffix matching that ignores letter case,
 * with JPG also accepting ".jpeg". Format numbers outside the list are clamped before they index
 * the extension table.
 */
#include "output/ExportFormats.h"

#include <algorithm>
#include <cctype>

namespace capyra {

namespace {

// The last t.size() characters are compared after toupper on both sides, so "SHOT.PNG" ends with
// ".png"; a name shorter than the tail never matches.
bool EndsWithNoCase(const std::string& s, const char* tail) {
  const std::string t(tail);
  if (s.size() < t.size()) return false;
  return std::equal(t.begin(), t.end(), s.end() - static_cast<std::ptrdiff_t>(t.size()), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
}

bool HasFormatExtension(const std::string& path, TExportFormat format) {
  return EndsWithNoCase(path, FormatExtension(format)) ||
         (format == TExportFormat::Jpg && EndsWithNoCase(path, ".jpeg"));
}

}  // namespace

const char* FormatExtension(TExportFormat format) {
  static const char* const kExtensions[kFormatCount] = {".png", ".jpg", ".bmp"};
  // Clamping keeps an out-of-list number from indexing past the table: 5 gives ".bmp", -1 gives
  // ".png".
  return kExtensions[std::clamp(ListIndexOf(format), 0, kFormatCount - 1)];
}

std::string WithFormatExtension(const std::string& path, TExportFormat format) {
  const TExportFormat f = ExportFormatAt(std::clamp(ListIndexOf(format), 0, kFormatCount - 1));
  return HasFormatExtension(path, f) ? path : path + FormatExtension(f);
}

// Formats are tried in list order and the first whose extension matches is returned.
std::optional<TExportFormat> FormatOfFileName(const std::string& path) {
  for (int i = 0; i < kFormatCount; ++i) {
    if (HasFormatExtension(path, ExportFormatAt(i))) return ExportFormatAt(i);
  }
  return std::nullopt;
}

}  // namespace capyra
