#pragma once
// The user's folders: temporary, desktop, documents. Results end with "/".
#include <string>

namespace capyra {

enum class TSpecialFolder { Desktop, Documents, Pictures, Music, Videos, Download, Templates, PublicShare };

// $TMPDIR when it names an existing folder, else "/tmp/".
std::string GetTempFolder();

// The XDG user directory (from $XDG_CONFIG_HOME/user-dirs.dirs, "$HOME/<Name>" when the
// file does not name it). A folder that does not exist, or no home folder at all, gives
// GetTempFolder() instead. Any numeric code outside the enumeration also does.
std::string GetSpecialFolder(TSpecialFolder folder);
std::string GetSpecialFolder(int code);

// The folder of the program's own data (sounds, and data/ with the mascot and fonts) for the
// program file at `programFile`: the program's own folder when it holds a data/ folder (a
// build tree), else ../share/capyra/ beside it when that exists (an installed program),
// else the program's own folder. With "/"; "./" for an empty name.
std::string ProgramDataFolder(const std::string& programFile);

// The user's configuration folder ($XDG_CONFIG_HOME or ~/.config), with "/"; empty when
// there is no home folder.
std::string GetConfigFolder();

}  // namespace capyra
