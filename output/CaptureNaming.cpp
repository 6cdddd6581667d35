/*
 * Turns a capture title into a free file path. SanitizeFileName filters and shortens the title,
 * MakeCaptureFileName adds the folder and extension, and MakeUniqueFileName adds or raises a
 * numeric counter until no file has that name. EnsureWorkFolder makes the single folder level the
 * work files go into.
 */
#include "output/CaptureNaming.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>

#include "output/ExportFormats.h"
#include "util/FileTools.h"

namespace capyra {

namespace {

// Room left in a file name of 255 bytes for "_<counter>" and the longest extension.
constexpr size_t kMaxNameBytes = 255 - 16;

// Matches the whole name only: "con" is reserved but "con.txt" and "CON1" are not. Any character
// above 127 rules the name out.
bool IsReservedName(const std::u16string& name) {
  static constexpr std::array<const char*, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  std::string upper;
  for (char16_t c : name) {
    if (c > 127) return false;
    upper += static_cast<char>(std::toupper(static_cast<int>(c)));
  }
  for (const char* r : kPlain)
    if (upper == r) return true;
  return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         upper[3] >= '1' && upper[3] <= '9';
}

// Writes one or two bytes only. Callers pass characters up to U+00FF, so é (U+00E9) becomes 0xC3
// 0xA9.
void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsControl(char16_t c) { return c < 32 || (c >= 0x7F && c < 0xA0); }

}  // namespace

std::string SanitizeFileName(std::u16string_view text) {
  static constexpr std::u16string_view kForbidden = u"\"*/:<>?\\|";
  std::u16string kept;
  for (char16_t c : text)
    if (!IsControl(c) && c <= 255 && kForbidden.find(c) == std::u16string_view::npos) kept += c;
  // A name starting with "-" reads as an option to the programs the file is handed to, and
  // one starting with "." is hidden (or, of dots alone, names the folder or its parent).
  kept.erase(0, std::min(kept.size(), kept.find_first_not_of(u"-.")));
  // A title made only of dots and dashes is empty by now, because the npos from find_first_not_of
  // is clamped to the size.
  if (IsReservedName(kept)) return kReservedNameReplacement;
  if (kept.size() > kMaxNameCharacters) kept.resize(kMaxNameCharacters);
  std::string utf8;
  for (char16_t c : kept) {
    const size_t before = utf8.size();
    AppendUtf8(utf8, c);
    // Cuts at a whole character. 130 two-byte characters would take 260 bytes, so the name stops
    // at 119 characters, 238 bytes, under the 239-byte limit.
    if (utf8.size() > kMaxNameBytes) {
      utf8.resize(before);
      break;
    }
  }
  return utf8;
}

std::string MakeUniqueFileName(const std::string& path) {
  if (!FileExistsQuiet(path)) return path;
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot counts only inside the last path part, so a dot in a folder name never splits off an
  // extension.
  const size_t extAt = dot != std::string::npos && dot >= nameStart ? dot : path.size();
  std::string stem = path.substr(0, extAt);
  const std::string ext = path.substr(extAt);

  size_t digits = stem.size();
  while (digits > nameStart && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
  long long n = 1;
  // Trailing digits are a counter only when an underscore comes before them. Otherwise n stays 1
  // and the first name tried ends in _2.
  if (digits > nameStart && stem[digits - 1] == '_') {
    n = 0;
    const char* first = stem.data() + digits;
    const char* last = stem.data() + stem.size();
    // A counter too large to hold counts as none.
    if (std::from_chars(first, last, n).ec != std::errc{} || n >= LLONG_MAX - 1) n = 0;
    // A failed parse leaves n at 0, as with the empty run in shot_, so the first name tried ends
    // in _1. The old counter and its underscore leave the stem.
    stem.resize(digits - 1);
  }
  std::string candidate;
  do {
    ++n;
    candidate = stem + "_" + std::to_string(n) + ext;
  } while (FileExistsQuiet(candidate));
  return candidate;
}

std::string MakeCaptureFileName(const std::string& folder, std::u16string_view title, TExportFormat format) {
  std::string name = SanitizeFileName(title);
  if (name.empty()) name = kDefaultCaptureName;
  return MakeUniqueFileName(AddTrailingBackslash(folder) + name + FormatExtension(format));
}

std::string EnsureWorkFolder(const std::string& documents) {
  const std::string folder = AddTrailingBackslash(AddTrailingBackslash(documents) + kWorkFolderName);
  struct stat st {};
  // A failure of mkdir is ignored, and the path is returned either way.
  if (::stat(folder.c_str(), &st) != 0) ::mkdir(folder.c_str(), 0755);
  return folder;
}

}  // namespace capyra
