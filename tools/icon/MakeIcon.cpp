// Draws the program's icon at one size and writes it as a PNG file with our own encoder.
//   capyra_icon <size> <output.png>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "output/PngEncoder.h"
#include "tools/icon/IconArt.h"
#include "util/AtomicFile.h"

using namespace capyra;

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  bool known = false;
  for (int s : kIconSizes) known = known || s == size;
  if (!known) {
    std::fprintf(stderr, "usage: %s <16|24|32|48|64|128|256> <output.png>\n", argv[0]);
    return 2;
  }
  TDIBmp icon;
  DrawIcon(icon, size);
  std::string png;
  // Replaced in one step, so a failed run never leaves half a file for the build to install.
  if (!EncodePng(icon, TPngAlpha::Unpremultiplied, 9, png) || !WriteFileAtomically(argv[2], png, 0644)) {
    std::fprintf(stderr, "could not write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
