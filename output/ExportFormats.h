#pragma once
// The three file formats a capture is written in.
#include <optional>
#include <string>

namespace capyra {

// The numbers are the formats' places in the format lists (kFormatItems), as the settings
// store them.
enum class TExportFormat : int { Png = 0, Jpg = 1, Bmp = 2 };
constexpr int kFormatCount = 3;

// The stored list index and the format, both ways. A number outside the list is kept as
// it is: the encoders write nothing for it.
constexpr TExportFormat ExportFormatAt(int listIndex) { return static_cast<TExportFormat>(listIndex); }
constexpr int ListIndexOf(TExportFormat format) { return static_cast<int>(format); }
constexpr bool IsKnownFormat(TExportFormat format) {
  return ListIndexOf(format) >= 0 && ListIndexOf(format) < kFormatCount;
}

// The save dialog numbers its file types from 1, in the order of the list.
constexpr int SaveFilterOf(TExportFormat format) { return ListIndexOf(format) + 1; }
constexpr TExportFormat ExportFormatOfSaveFilter(int filter) { return ExportFormatAt(filter - 1); }

// ".png", ".jpg", ".bmp"; a format outside the three is clamped to the nearest.
const char* FormatExtension(TExportFormat format);

// Path with the format's extension appended unless it already ends with one the format
// accepts (any letter case): ".png"; ".jpg" or ".jpeg"; ".bmp". "shot.png" as JPG
// becomes "shot.png.jpg".
std::string WithFormatExtension(const std::string& path, TExportFormat format);

// The format a file name's extension names (any letter case), or none of them.
std::optional<TExportFormat> FormatOfFileName(const std::string& path);

}  // namespace capyra
