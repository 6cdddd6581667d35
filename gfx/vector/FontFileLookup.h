#pragma once
// Finds the font file for a family name through fontconfig, which substitutes a similar
// installed face when the named one is missing.
#include <string>

namespace capyra {

struct TFontFile {
  std::string Path;  // empty when nothing at all matched
  int Index = 0;     // face index inside a collection file
};

// Weight on the 100..900 scale (400 regular, 700 bold).
TFontFile FindFontFile(const std::string& family, int weight, bool italic);

// The system fonts folder of the named-font code: the first folder fontconfig scans
// ("/usr/share/fonts/" on Debian), ending with "/". Names of the system folder are not
// looked for there but resolved by FindSystemFontFile.
std::string SystemFontsFolder();

// The installed file that answers a font file name of the system fonts folder, such as
// "segoeui.ttf" or "msgothic.ttc": an installed file of that name (letter case ignored),
// else the stand-in family listed for it (see README). Empty Path when neither is
// installed; fontconfig's generic substitute does not count as a stand-in.
TFontFile FindSystemFontFile(const std::string& fileName);

}  // namespace capyra
