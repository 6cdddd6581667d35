#pragma once
// Telling the user, once a session, that the settings will not be kept (the configuration
// folder is read-only, the settings file is a folder): an "Error" box once no overlay holds
// the screen.
#include <string>

namespace capyra {

// Problem: a sentence from SettingsFileProblem; nothing happens for "".
void TellSettingsProblemOnce(const std::string& problem);

}  // namespace capyra
