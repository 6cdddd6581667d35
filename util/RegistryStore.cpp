#include "util/RegistryStore.h"

#include "util/AtomicFile.h"
#include "util/Folders.h"
#include "util/SettingsFileAccess.h"
#include "util/Utf8Text.h"

namespace capyra {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Well-formed UTF-8 without control characters (C0, DEL, C1) other than tab.
bool IsCleanText(std::string_view s) {
  return DecodeUtf8(s, [](uint32_t c) { return (c >= 0x20 || c == '\t') && !(c >= 0x7F && c < 0xA0); });
}

bool HasOuterSpace(std::string_view s) { return Trim(s).size() != s.size(); }

bool IsStorableKey(std::string_view key) {
  return !key.empty() && !HasOuterSpace(key) && IsCleanText(key) && key.find_first_of("[]\t") == std::string_view::npos;
}

// A tab inside a name is read as part of it, so it may be written too.
bool IsStorableName(std::string_view name) {
  return !name.empty() && !HasOuterSpace(name) && IsCleanText(name) && name.find('=') == std::string_view::npos &&
         name.front() != '[' && name.front() != ';' && name.front() != '#';
}

bool IsStorableData(std::string_view data) { return !HasOuterSpace(data) && IsCleanText(data); }

}  // namespace

void TRegistryStore::Parse(std::string_view text) {
  sections_.clear();
  damaged_ = false;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte-order mark of some editors

  TSection* current = nullptr;
  auto markDamage = [&] {
    if (current) current->Complete = false;
    damaged_ = true;
  };

  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    const bool terminated = end != std::string_view::npos;
    text.remove_prefix(terminated ? end + 1 : text.size());
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (!IsCleanText(line)) {
      markDamage();
      return;
    }
    const std::string_view t = Trim(line);
    if (t.empty()) continue;
    if (t.front() == ';' || t.front() == '#') continue;
    // A last line without its line end is what a cut-off file looks like; this store never
    // writes one.
    if (!terminated) {
      markDamage();
      return;
    }
    if (t.front() == '[') {
      if (t.back() != ']') {
        markDamage();
        return;
      }
      const std::string_view key = Trim(t.substr(1, t.size() - 2));
      if (!IsStorableKey(key)) {
        markDamage();
        return;
      }
      current = &SectionFor(key);
      continue;
    }
    const size_t eq = t.find('=');
    if (!current || eq == std::string_view::npos || Trim(t.substr(0, eq)).empty()) {
      markDamage();
      return;
    }
    const std::string_view name = Trim(t.substr(0, eq));
    const std::string_view data = Trim(t.substr(eq + 1));
    bool replaced = false;
    for (TValue& v : current->Values) {
      if (SameIgnoringCase(v.Name, name)) {  // a repeated name: the last line wins
        v.Data = std::string(data);
        replaced = true;
        break;
      }
    }
    if (!replaced) current->Values.push_back({std::string(name), std::string(data)});
  }
}

void TRegistryStore::LoadFile(const std::string& path) {
  loadedFrom_ = path;
  std::string text;
  switch (ReadSmallFile(path, text, kMaxFileBytes)) {
    case TReadFileStatus::Ok:
      Parse(text);
      break;
    case TReadFileStatus::Missing:
      Parse({});
      break;
    case TReadFileStatus::Failed:
      sections_.clear();
      damaged_ = true;
      break;
  }
}

std::string TRegistryStore::Serialize() const {
  std::string out;
  for (const TSection& s : sections_) {
    if (!out.empty()) out += '\n';
    out += '[';
    out += s.Key;
    out += "]\n";
    for (const TValue& v : s.Values) {
      out += v.Name;
      out += '=';
      out += v.Data;
      out += '\n';
    }
  }
  return out;
}

bool TRegistryStore::SaveFile(const std::string& path) const {
  if (path.empty()) return false;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), 0700)) return false;
  if (damaged_ && path == loadedFrom_) KeepFileCopy(path, path + kDamagedCopySuffix);
  const std::string text = Serialize();
  if (WriteFileAtomically(path, text, 0600)) return true;
  // A folder that takes no new files may still hold a writable settings file: rewritten,
  // the settings are kept. A damaged file is not written over where no copy could be kept.
  return !damaged_ && RewriteFileInPlace(path, text);
}

TRegistryStore::TSection* TRegistryStore::FindSection(std::string_view key) {
  for (TSection& s : sections_)
    if (SameIgnoringCase(s.Key, key)) return &s;
  return nullptr;
}

const TRegistryStore::TSection* TRegistryStore::FindSection(std::string_view key) const {
  for (const TSection& s : sections_)
    if (SameIgnoringCase(s.Key, key)) return &s;
  return nullptr;
}

TRegistryStore::TSection& TRegistryStore::SectionFor(std::string_view key) {
  if (TSection* s = FindSection(key)) return *s;
  sections_.push_back({std::string(key), {}, true});
  return sections_.back();
}


TRegistryRead TRegistryStore::ReadString(std::string_view key, std::string_view name) const {
  const TSection* s = FindSection(key);
  if (s) {
    for (const TValue& v : s->Values)
      if (SameIgnoringCase(v.Name, name)) return {TRegistryReadStatus::Found, v.Data};
  }
  // Absent. Certain only when the section was read to its end, or nothing was lost at all.
  if (!damaged_) return {};
  if (s && s->Complete) return {};
  return {TRegistryReadStatus::Failed, {}};
}

bool TRegistryStore::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  if (!IsStorableKey(key) || !IsStorableName(name) || !IsStorableData(value)) return false;
  TSection& s = SectionFor(key);
  for (TValue& v : s.Values) {
    if (SameIgnoringCase(v.Name, name)) {
      v.Data = std::string(value);
      return true;
    }
  }
  s.Values.push_back({std::string(name), std::string(value)});
  return true;
}

bool TRegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  TSection* s = FindSection(key);
  if (!s) return false;
  for (auto it = s->Values.begin(); it != s->Values.end(); ++it) {
    if (SameIgnoringCase(it->Name, name)) {
      s->Values.erase(it);
      return true;
    }
  }
  return false;
}

std::string RegistryFilePath() {
  const std::string config = GetConfigFolder();
  if (config.empty()) return {};
  return config + "Capyra/registry.ini";
}

}  // namespace capyra
