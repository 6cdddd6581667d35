#pragma once
// The three file formats a capture is written in, indexed as the format lists hold them.
#include <string>

namespace capyra {

enum TExportFormat : int { kFormatPng = 0, kFormatJpg = 1, kFormatBmp = 2 };
constexpr int kFormatCount = 3;

// ".png", ".jpg", ".bmp"; an index outside 0..2 is clamped.
const char* FormatExtension(int format);

// Path with the format's extension appended unless it already ends with one the format
// accepts (any letter case): ".png"; ".jpg" or ".jpeg"; ".bmp". "shot.png" as JPG
// becomes "shot.png.jpg".
std::string WithFormatExtension(const std::string& path, int format);

// The format a file name's extension names (any letter case), or -1 for none of them.
int FormatOfFileName(const std::string& path);

}  // namespace capyra
