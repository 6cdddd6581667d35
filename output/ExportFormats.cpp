#include "output/ExportFormats.h"

#include <algorithm>
#include <cctype>

namespace capyra {

namespace {

bool EndsWithNoCase(const std::string& s, const char* tail) {
  const std::string t(tail);
  if (s.size() < t.size()) return false;
  return std::equal(t.begin(), t.end(), s.end() - static_cast<std::ptrdiff_t>(t.size()), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
}

}  // namespace

const char* FormatExtension(TExportFormat format) {
  static const char* const kExtensions[kFormatCount] = {".png", ".jpg", ".bmp"};
  return kExtensions[std::clamp(ListIndexOf(format), 0, kFormatCount - 1)];
}

std::string WithFormatExtension(const std::string& path, TExportFormat format) {
  const TExportFormat f = ExportFormatAt(std::clamp(ListIndexOf(format), 0, kFormatCount - 1));
  const bool present =
      EndsWithNoCase(path, FormatExtension(f)) || (f == TExportFormat::Jpg && EndsWithNoCase(path, ".jpeg"));
  return present ? path : path + FormatExtension(f);
}

}  // namespace capyra
