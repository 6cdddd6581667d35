#pragma once
// Encoding the current capture in one of the three formats, and writing the file so that
// it never exists half written under its final name.
#include <string>
#include <string_view>

#include "gfx/DIBmp.h"
#include "output/ExportFormats.h"
#include "output/ExportImage.h"

namespace capyra {

// The file contents for Format: PNG from the 32-bit Capture (with its alpha, colours
// un-premultiplied, when TransparentPng and some pixel is see-through; else its colour
// bytes as stored, RGB), JPEG and BMP
// (24-bit, top-down) from the 24-bit Flat picture; each scaled and stamped first. False,
// with Bytes unchanged, for a format outside the three or when encoding fails.
bool EncodeCapture(const TDIB& capture, const TDIB& flat, TExportFormat format, const TExportOptions& options,
                   std::u16string_view comment, std::string& bytes);

// Writes Bytes to a temporary file beside Path and renames it to Path (replacing a file
// of that name). On any failure the temporary file is removed and false returned.
bool WriteCaptureFile(const std::string& path, std::string_view bytes);

}  // namespace capyra
