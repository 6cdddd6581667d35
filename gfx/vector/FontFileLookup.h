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

}  // namespace capyra
