/*
 * Storage for the start-up globals; both form pointers start as null.
 */
#include "app/ProgramGlobals.h"

namespace capyra {

bool StartInTray = false;
std::string ProgramFolder;
TCapyraMainForm* MainForm = nullptr;
TInputForm* InputForm = nullptr;

}  // namespace capyra
