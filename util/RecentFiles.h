#pragma once
// The desktop's list of recently used files ($XDG_DATA_HOME/recently-used.xbel), which
// file pickers show. Entries of other programs are kept as they are.
#include <cstdint>
#include <string>

namespace capyra {

// The list's file: $XDG_DATA_HOME or ~/.local/share, + "/recently-used.xbel"; empty when
// there is no home folder.
std::string RecentFilesPath();

struct TRecentFile {
  std::string Path;      // absolute path of the file
  std::string MimeType;  // "image/png"
  std::string AppName;   // "Capyra"
  std::string AppExec;   // how the program is started, e.g. "'capyra %u'"
  int64_t Now = 0;       // seconds since 1970 (UTC)
};

// At most this many entries are kept; the oldest go first.
constexpr size_t kMaxRecentFiles = 500;

// Adds the file to the list in ListPath, or refreshes its entry (times, our application's
// count) when it is there already. The file is rewritten atomically. A list that cannot be
// read or does not look like one is left alone (false); a missing list is started. Type and
// application fields that are not UTF-8, or hold control characters other than tab, line
// feed and carriage return, are refused (false), as XML cannot hold them.
bool AddRecentFile(const std::string& listPath, const TRecentFile& file);

}  // namespace capyra
