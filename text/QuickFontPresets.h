#pragma once
// The font folders and the registry of named presets ("P_Normal", "P_Small", ...).
// Folder (0) is the system fonts folder, answered by fontconfig; folder (1) is the
// program's own fonts folder. Main thread only.
#include <memory>
#include <string>
#include <vector>

namespace capyra {

class TQuickFont;

// Appends Path with a trailing "/". The list starts with the system fonts folder.
void AddFontFolder(const std::string& path);
const std::vector<std::string>& FontFolders();
// Back to the system fonts folder alone.
void ResetFontFolders();

// The installed file for a bare file name ("arial.ttf") in folder I, or empty.
std::string FindInFontFolder(size_t folder, const std::string& bareName);
// The file a font name stands for, searched as a named font does.
std::string ResolveFontFileName(const std::string& value);

// Adds the font, or replaces the preset of the same name (letter case ignored).
void RegisterPreset(std::unique_ptr<TQuickFont> font);
const TQuickFont* FindPreset(const std::string& name);
void ClearPresets();

// Whether the system's user-interface font (or its stand-in) is installed.
bool SystemUiFontPresent();
// The built-in presets, chosen by which font files exist.
void RegisterDefaultPresets();

class TRegistryStore;

// The shared data folder: the stored value "Shared DLLs" under
// "Software\Korvane\Shared\Paths" when the settings store has it, else the program's own
// data folder.
std::string SharedDataFolder(const TRegistryStore& store, const std::string& programDataFolder);

// Start-up of the text code: folder (1) = SharedFolder + "fonts/" (SharedFolder being the
// stored shared data folder, else the program's data folder), the fallback font files,
// the built-in presets.
void InitQuickFonts(const std::string& sharedFolder);

}  // namespace capyra
