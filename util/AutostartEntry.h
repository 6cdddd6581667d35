#pragma once
// The start-up entry: an XDG autostart file that starts the program with "/Tray" when the
// user logs in. Whether it is set is decided by its Exec line, compared ignoring letter case
// with the line this copy of the program would write; an entry written by a copy at another
// path therefore does not count and is removed when this copy starts.
#include <string>

namespace capyra {

inline constexpr const char* kAutostartEntryName = "Capyra by Tindrel";

class TAutostartEntry {
 public:
  // FilePath: the .desktop file; ProgramPath: the full path of the program file.
  TAutostartEntry(std::string filePath, std::string programPath);
  // The entry of the running program in the user's autostart folder.
  static TAutostartEntry ForThisProgram();
  // "<config folder>autostart/capyra.desktop", or "" without a home folder.
  static std::string DefaultFilePath();

  const std::string& FilePath() const { return filePath_; }
  // The program path (quoted when it holds characters the Exec syntax reserves) + " /Tray".
  std::string ExpectedExec() const;
  // The whole file as Write puts it.
  std::string FileContents() const;

  // Whether the file holds an enabled entry whose Exec equals ExpectedExec ignoring case.
  // Anything unreadable answers false.
  bool IsSet() const;
  // Writes the entry (creating the folder). False on failure, and for a program path that
  // is not UTF-8 or holds control characters other than tab, line feed and carriage return.
  bool Write() const;
  // Deletes the entry. True when no entry is left (also when there was none).
  bool Remove() const;

 private:
  std::string filePath_;
  std::string programPath_;
};

enum class TStartupOp { Delete = 0, Write = 1, Check = 2 };

// Delete and Write answer whether they succeeded; Check answers IsSet.
bool UpdateStartupEntry(const TAutostartEntry& entry, TStartupOp op);

// The check at start-up: the box's designed state is checked; when the entry is not set the
// box turns unchecked and, as for a click on it, the entry is deleted. Returns the box state.
bool CheckStartupEntryAtLaunch(const TAutostartEntry& entry);

// An Exec argument in the form the desktop entry syntax wants: quoted when it holds a
// reserved character, with "%" doubled.
std::string QuoteExecArgument(const std::string& argument);

}  // namespace capyra
