#pragma once
// Values of the whole program set at start-up.
#include <string>

namespace capyra {

class TCapyraMainForm;
class TInputForm;

extern bool StartInTray;           // started with "/Tray" (any letter case)
extern std::string ProgramFolder;  // the program's folder, ending with "/"
extern TCapyraMainForm* MainForm;  // the one main window
extern TInputForm* InputForm;      // the open overlay, or none

}  // namespace capyra
