#pragma once
// capyra --full: one picture of the screen without the overlay, written to a file or put
// on the clipboard; errors go to standard error.
#include "util/CommandLine.h"

namespace capyra {

// Returns the program's exit status (kExitOk, kExitFailure, kExitBadUsage).
int RunOneShot(const TOneShot& shot, int argc, char** argv);

}  // namespace capyra
