// Random file paths and application fields added to the recent-files list, which may start
// missing or as random text: a well-formed list stays well-formed XML in valid UTF-8, the
// entry of the file is there once, and its address, type and application read back (by an
// XML parser) as what was given; adding the file again counts on. Fields no XML text can
// hold are refused, and a refused or unreadable list is left as it was.
#include <expat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/TextChecks.h"
#include "util/AtomicFile.h"
#include "util/RecentFiles.h"

namespace {

using namespace capyra;

struct TApplication {
  std::string Name, Exec;
  long Count = 0;
};

struct TBookmark {
  std::string Href, Mime;
  std::vector<TApplication> Applications;
};

struct TList {
  bool WellFormed = false;
  std::vector<TBookmark> Bookmarks;
};

const char* Attribute(const XML_Char** attributes, std::string_view name) {
  for (int i = 0; attributes[i]; i += 2)
    if (name == attributes[i]) return attributes[i + 1];
  return nullptr;
}

void OnStart(void* user, const XML_Char* element, const XML_Char** attributes) {
  auto* list = static_cast<TList*>(user);
  const std::string_view name = element;
  if (name == "bookmark") {
    const char* href = Attribute(attributes, "href");
    list->Bookmarks.push_back({href ? href : "", "", {}});
  } else if (list->Bookmarks.empty()) {
    return;
  } else if (name == "mime:mime-type") {
    const char* type = Attribute(attributes, "type");
    list->Bookmarks.back().Mime = type ? type : "";
  } else if (name == "bookmark:application") {
    const char* app = Attribute(attributes, "name");
    const char* exec = Attribute(attributes, "exec");
    const char* count = Attribute(attributes, "count");
    list->Bookmarks.back().Applications.push_back({app ? app : "", exec ? exec : "", count ? std::atol(count) : 0});
  }
}

void OnEnd(void*, const XML_Char*) {}

TList ParseList(const std::string& text) {
  TList list;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &list);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  list.WellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return list;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The path of a file:// address; aborts on anything else.
std::string PathOfUri(std::string_view uri) {
  if (uri.substr(0, 7) != "file://") std::abort();
  std::string path;
  for (size_t i = 7; i < uri.size(); ++i) {
    const auto c = static_cast<unsigned char>(uri[i]);
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '#' || c == '?') std::abort();
    if (c != '%') {
      path += static_cast<char>(c);
      continue;
    }
    if (i + 2 >= uri.size() || HexValue(uri[i + 1]) < 0 || HexValue(uri[i + 2]) < 0) std::abort();
    path += static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
    i += 2;
  }
  return path;
}

// The one bookmark of Path; aborts when there is none or more than one.
const TBookmark& EntryOf(const TList& list, const std::string& path) {
  const TBookmark* found = nullptr;
  for (const TBookmark& b : list.Bookmarks) {
    if (b.Href.substr(0, 7) != "file://" || PathOfUri(b.Href) != path) continue;
    if (found) std::abort();
    found = &b;
  }
  if (!found) std::abort();
  return *found;
}

const TApplication& ApplicationOf(const TBookmark& b, const std::string& name) {
  for (const TApplication& a : b.Applications)
    if (a.Name == name) return a;
  std::abort();
}

std::vector<std::string> Fields(std::string_view input, size_t n) {
  std::vector<std::string> fields;
  while (fields.size() + 1 < n) {
    const size_t end = input.find('\0');
    if (end == std::string_view::npos) break;
    fields.emplace_back(input.substr(0, end));
    input.remove_prefix(end + 1);
  }
  fields.emplace_back(input);
  fields.resize(n);
  return fields;
}

bool XmlText(const std::string& s) { return fuzz::IsUtf8(s) && !fuzz::HasControl(s, "\t\n\r"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The starting list, then the file's path, type, application name and command line.
  const std::vector<std::string> f = Fields(std::string_view(reinterpret_cast<const char*>(data), size), 5);
  const TRecentFile file{"/" + f[1], f[2], f[3], f[4], 1700000000};
  static const std::string list = "/tmp/capyra-fuzz-recent-" + std::to_string(getpid()) + ".xbel";
  std::remove(list.c_str());
  if (!f[0].empty() && !WriteFileAtomically(list, f[0], 0600)) std::abort();

  const bool storable = XmlText(file.MimeType) && XmlText(file.AppName) && XmlText(file.AppExec);
  const TList before = ParseList(f[0]);
  const bool added = AddRecentFile(list, file);
  std::string text;
  const TReadFileStatus read = ReadSmallFile(list, text, 64u << 20);
  if (!added) {
    // Refused: the list is as it was (or still missing).
    if (f[0].empty() ? read != TReadFileStatus::Missing : (read != TReadFileStatus::Ok || text != f[0])) std::abort();
    // A missing list is always started when the fields can be stored.
    if (f[0].empty() && storable) std::abort();
    return 0;
  }
  if (!storable || read != TReadFileStatus::Ok) std::abort();
  // Lists that were not XML to start with are not made so; all others stay XML.
  if (!f[0].empty() && !before.WellFormed) return 0;
  const TList after = ParseList(text);
  if (!after.WellFormed || !fuzz::IsUtf8(text) || after.Bookmarks.size() > kMaxRecentFiles) std::abort();
  const TBookmark& entry = EntryOf(after, file.Path);
  if (&entry != &after.Bookmarks.back()) std::abort();  // the newest comes last
  if (!file.MimeType.empty() && entry.Mime != file.MimeType) std::abort();
  const TApplication& app = ApplicationOf(entry, file.AppName);
  if (app.Exec != file.AppExec || app.Count < 1) std::abort();

  // Added again: still one entry, counted on.
  TRecentFile later = file;
  later.Now += 100;
  if (!AddRecentFile(list, later)) std::abort();
  if (ReadSmallFile(list, text, 64u << 20) != TReadFileStatus::Ok) std::abort();
  const TList again = ParseList(text);
  if (!again.WellFormed) std::abort();
  const long counted = std::min<long>(app.Count + 1, INT_MAX);  // counting stops at the largest int
  if (ApplicationOf(EntryOf(again, file.Path), file.AppName).Count != counted) std::abort();
  return 0;
}
