#pragma once
// The program's command line. A plain start opens a capture at once and "/Tray" (any
// letter case) starts in the notification area, as always; the options ask a running
// instance for a capture, or take one picture without the overlay for scripts.
#include <cstdint>
#include <string>
#include <vector>

namespace capyra {

enum class TStartKind {
  Plain,     // opens a capture at once
  Tray,      // "/Tray": only the tray icon
  HandOver,  // --capture, --capture-window, --capture-zoom
  OneShot,   // --full
  Help,
  Version,
  BadUsage,
};

// What the three hot keys do, by the capture mode the program gives each.
enum class TCaptureRequest { Screen = 0, Window = 1, Zoom = 2 };

// A rectangle of the screen as the command line gives it, in screen pixels.
struct TScreenRegion {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TScreenRegion&) const = default;
};

struct TOneShot {
  bool Window = false;     // the window in front only
  bool HasRegion = false;  // a rectangle of the screen
  TScreenRegion Region;
  double DelaySeconds = 0;
  int Pointer = -1;         // 1 drawn in, 0 left out, -1 as the settings say
  std::string OutputFile;   // written in the format of its extension (checked by the writer)
  bool Clipboard = false;   // handed to the clipboard instead
};

struct TCommandLine {
  TStartKind Kind = TStartKind::Plain;
  TCaptureRequest Request = TCaptureRequest::Screen;
  TOneShot Shot;
  std::string Error;  // for BadUsage: what was wrong, in a sentence
};

// Reads the arguments after the program's name.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string UsageText();

// Exit statuses of the command line.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadUsage = 2;

}  // namespace capyra
