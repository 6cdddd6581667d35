#pragma once
// The per-user key-value store that stands in for the registry: a UTF-8 INI file with one
// section per key path, named literally ("[Software\Capyra]"), and one "name=value" line
// per string value. Key paths and value names are compared ignoring ASCII letter case, as
// the registry does; spaces around names and values are not significant.
//
// A file that cannot be trusted completely is read as far as it is sound. The first line
// that is not a section header, a "name=value" line, a comment or blank (binary garbage,
// invalid UTF-8, control characters, a final line cut off without its line end) marks the
// damage: what came before it reads normally, and looking up anything that might have been
// in the lost part is an error, as a failing registry read is. An unreadable file is damaged
// from its first byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace capyra {

enum class TRegistryReadStatus {
  Found,
  Missing,  // certainly absent: the caller uses its default
  Failed,   // unknown because the file is damaged or unreadable
};

struct TRegistryRead {
  TRegistryReadStatus Status = TRegistryReadStatus::Missing;
  std::string Value;
};

class TRegistryStore {
 public:
  // Larger files are not settings files; they are treated as unreadable.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  TRegistryStore() = default;

  // Parses file contents (replacing what the store held).
  void Parse(std::string_view text);
  // Reads the file at Path. A missing file gives an empty, sound store.
  void LoadFile(const std::string& path);
  // The file a damaged store was read from is not lost when the store is saved over it:
  // it is kept next to it under this suffix, for the user to recover what was lost.
  static constexpr const char* kDamagedCopySuffix = ".damaged";
  // The file's text as written: sections in the order they were first created or read.
  std::string Serialize() const;
  // Writes the store atomically (creating the folder); in a folder that takes no new files
  // a writable sound file is rewritten in place. False on any failure; the previous file is
  // then left as it was. Replacing the damaged file the store was read from keeps a
  // copy of it (see kDamagedCopySuffix).
  bool SaveFile(const std::string& path) const;

  TRegistryRead ReadString(std::string_view key, std::string_view name) const;
  // False when the key or name cannot be stored in this format (line breaks, a name with
  // "=", names starting with "[", ";" or "#", brackets in key paths, outer spaces).
  bool WriteString(std::string_view key, std::string_view name, std::string_view value);
  bool DeleteValue(std::string_view key, std::string_view name);

  // Whether any line of the file had to be given up.
  bool Damaged() const { return damaged_; }

 private:
  struct TValue {
    std::string Name;
    std::string Data;
  };
  struct TSection {
    std::string Key;
    std::vector<TValue> Values;
    bool Complete = true;  // false: the damage happened inside this section
  };

  TSection* FindSection(std::string_view key);
  const TSection* FindSection(std::string_view key) const;
  TSection& SectionFor(std::string_view key);

  std::vector<TSection> sections_;
  std::string loadedFrom_;  // the file LoadFile read
  // Something was lost: absent values are certain only in sections read to their end.
  bool damaged_ = false;
};

// Where the per-user store lives: "<config folder>Capyra/registry.ini", or "" when there
// is no home folder.
std::string RegistryFilePath();

}  // namespace capyra
