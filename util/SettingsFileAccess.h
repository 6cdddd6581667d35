#pragma once
// Whether the settings file can be kept where it lives, and keeping it when its folder
// cannot take new files (a read-only configuration folder with a writable file in it).
#include <string>
#include <string_view>

namespace capyra {

// "" when Path can be written or created; else a sentence for the user saying why the
// settings will not be kept ("" path: there is no home folder).
std::string SettingsFileProblem(const std::string& path);

// Rewrites the existing regular file Path in place: the fallback when no temporary file
// can be made beside it. Unlike a replacement it can leave a cut-off file if the program
// dies midway; the settings reader keeps what comes before the damage. False on failure.
bool RewriteFileInPlace(const std::string& path, std::string_view contents);

}  // namespace capyra
