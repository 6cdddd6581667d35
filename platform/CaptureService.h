#pragma once
// One running instance takes capture requests from the command line over the session bus:
// the service "org.capyra.Capyra", object "/org/capyra/Capyra", interface
// "org.capyra.Capyra" with the methods Capture, CaptureWindow and CaptureZoom (no
// arguments), which do what the three hot keys do. For instance:
//   gdbus call --session --dest org.capyra.Capyra --object-path /org/capyra/Capyra
//     --method org.capyra.Capyra.Capture  (on one line)
#include "util/CommandLine.h"

namespace capyra {

inline constexpr const char* kCaptureServiceName = "org.capyra.Capyra";
inline constexpr const char* kCaptureServicePath = "/org/capyra/Capyra";
inline constexpr const char* kCaptureServiceInterface = "org.capyra.Capyra";

// Asks the running instance for a capture; false when there is no session bus or no
// instance answers (then the caller starts one). Needs no application object, so a
// command handed over ends quickly.
bool RequestCaptureFromRunningInstance(TCaptureRequest request);

}  // namespace capyra
