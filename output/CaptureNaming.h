#pragma once
// File names made from the capture's title, unique in their folder, and the work folder
// that files for other programs are written to.
#include <string>
#include <string_view>

#include "output/ExportFormats.h"

namespace capyra {

// The stem used when the title gives no usable name.
inline constexpr const char* kDefaultCaptureName = "Capyra capture";
inline constexpr const char* kReservedNameReplacement = "Forbidden filename";
inline constexpr const char* kWorkFolderName = "My Screen Captures";
constexpr size_t kMaxNameCharacters = 130;

// The title as a file name, in UTF-8: characters above U+00FF, control characters (C0, DEL
// and C1) and " * / : < > ? \ | dropped, and so are leading "-" and "." (the name would
// read as an option, or be hidden); a reserved device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, any case) becomes "Forbidden filename"; at most 130 characters, and never so many
// bytes that the name with a counter and an extension would exceed the file system's limit.
// May be empty.
std::string SanitizeFileName(std::u16string_view text);

// Path itself when no file of that name exists; else the stem's "_<n>" counter raised (or
// "_2" added) until the name is free: shot_7.png -> shot_8.png, shot_.png -> shot_1.png,
// 2024.png -> 2024_2.png.
std::string MakeUniqueFileName(const std::string& path);

// Folder + the sanitised title (the default stem when empty) + the format's extension,
// made unique.
std::string MakeCaptureFileName(const std::string& folder, std::u16string_view title, TExportFormat format);

// Documents + "My Screen Captures/", created when missing. Only that one level is made: in
// a missing documents folder nothing is created, and writing there fails later.
std::string EnsureWorkFolder(const std::string& documents);

}  // namespace capyra
