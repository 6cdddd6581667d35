#include "util/KeyBindingText.h"

#include <string_view>

namespace capyra {

std::string ShellWord(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("/._-+:,=").find(c) != std::string_view::npos;
    if (!safe) plain = false;
  }
  if (plain) return word;
  // Inside single quotes everything is literal except the quote itself, which ends the
  // quoting, is given escaped, and starts it again.
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<TKeyBinding> WaylandKeyBindings(const std::string& program) {
  const std::string p = ShellWord(program);
  return {
      {"Print", p + " --capture", "capture the screen (Print Screen)"},
      {"Alt+Print", p + " --capture-window", "capture the window in front (Alt+Print Screen)"},
      {"Ctrl+Print", p + " --capture-zoom", "open the capture zoomed in (Ctrl+Print Screen)"},
  };
}

std::string WaylandKeyBindingText(const std::string& program) {
  const std::vector<TKeyBinding> bindings = WaylandKeyBindings(program);
  std::string text =
      "On Wayland no program can take a key for itself. Bind keys to these commands in your "
      "compositor's settings:\n";
  for (const TKeyBinding& b : bindings) text += "    " + b.Command + "    " + b.Description + "\n";
  text += "\nIn sway's configuration (~/.config/sway/config):\n";
  for (const TKeyBinding& b : bindings) text += "    bindsym " + b.Key + " exec " + b.Command + "\n";
  text += "\nPressed again while the capture is open, the same key confirms it.";
  return text;
}

}  // namespace capyra
