#pragma once
// What the Settings page shows where no program may take a key for itself (a Wayland
// session): the commands to bind to keys in the compositor, and the lines that bind them in
// sway's configuration.
#include <string>
#include <vector>

namespace capyra {

struct TKeyBinding {
  std::string Key;          // as sway names it: "Print", "Alt+Print", "Ctrl+Print"
  std::string Command;      // the command line to bind
  std::string Description;  // what it does, in a few words
};

// Program: how the command names the program ("capyra" when it is found on the PATH, else
// its full path); quoted for the shell where it needs to be.
std::vector<TKeyBinding> WaylandKeyBindings(const std::string& program);

// The page's text: the commands with what each does, then sway's configuration lines.
std::string WaylandKeyBindingText(const std::string& program);

// Word, quoted for the shell (sway's exec hands its line to sh) when it holds anything but
// letters, digits and / . _ - + : , =.
std::string ShellWord(const std::string& word);

}  // namespace capyra
