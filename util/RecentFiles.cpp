#include "util/RecentFiles.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "util/AtomicFile.h"
#include "util/FileTools.h"
#include "util/PercentEncoding.h"
#include "util/Utf8Text.h"

namespace capyra {

namespace {

constexpr size_t kMaxListBytes = 64u << 20;
constexpr std::string_view kBookmarkOpen = "<bookmark ";
constexpr std::string_view kBookmarkClose = "</bookmark>";

const char* const kEmptyList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n"
    "</xbel>\n";

// Path separators stay as they are; everything else but the unreserved bytes is encoded.
std::string FileUri(const std::string& path) { return "file://" + PercentEncode(path, "/"); }

std::string XmlEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // Written as references: an XML reader turns them into spaces in attribute values.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string IsoTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000000Z", &tm);
  return buf;
}

// One bookmark element: where it starts and ends in the list.
struct TSpan {
  size_t begin, end;
};

std::vector<TSpan> Bookmarks(const std::string& list) {
  std::vector<TSpan> spans;
  size_t at = 0;
  while ((at = list.find(kBookmarkOpen, at)) != std::string::npos) {
    const size_t close = list.find(kBookmarkClose, at);
    const size_t selfClose = list.find("/>", at);
    const size_t tagEnd = list.find('>', at);
    if (tagEnd == std::string::npos) break;
    // <bookmark ... /> has no body.
    const size_t end = selfClose != std::string::npos && selfClose + 1 == tagEnd ? tagEnd + 1
                       : close != std::string::npos                               ? close + kBookmarkClose.size()
                                                                                  : std::string::npos;
    if (end == std::string::npos) break;
    spans.push_back({at, end});
    at = end;
  }
  return spans;
}

// The count our application had in an earlier entry, so a refresh keeps counting.
int PreviousCount(std::string_view entry, const std::string& appName) {
  const std::string key = "name=\"" + XmlEscape(appName) + "\"";
  const size_t app = entry.find(key);
  if (app == std::string_view::npos) return 0;
  const size_t count = entry.find("count=\"", app);
  const size_t tagEnd = entry.find('>', app);
  if (count == std::string_view::npos || count > tagEnd) return 0;
  // Another writer's count may be anything; ours stops at the largest an int holds.
  long long n = 0;
  const char* first = entry.data() + count + 7;
  const auto error = std::from_chars(first, entry.data() + entry.size(), n).ec;
  if (error == std::errc::result_out_of_range) return INT_MAX - 1;
  if (error != std::errc{} || n < 0) return 0;
  return static_cast<int>(std::min<long long>(n, INT_MAX - 1));
}

}  // namespace

std::string RecentFilesPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return AddTrailingBackslash(data) + "recently-used.xbel";
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return AddTrailingBackslash(home) + ".local/share/recently-used.xbel";
}

bool AddRecentFile(const std::string& listPath, const TRecentFile& file) {
  if (listPath.empty() || file.Path.empty()) return false;
  // One field that is not XML text would make the whole list unreadable, for every program.
  if (!IsPrintableUtf8(file.MimeType) || !IsPrintableUtf8(file.AppName) || !IsPrintableUtf8(file.AppExec)) return false;
  std::string list;
  switch (ReadSmallFile(listPath, list, kMaxListBytes)) {
    case TReadFileStatus::Ok: break;
    case TReadFileStatus::Missing: list = kEmptyList; break;
    default: return false;
  }
  const size_t rootEnd = list.rfind("</xbel>");
  if (list.find("<xbel") == std::string::npos || rootEnd == std::string::npos) return false;

  const std::string href = "href=\"" + XmlEscape(FileUri(file.Path)) + "\"";
  const std::string time = IsoTime(file.Now);
  std::vector<TSpan> spans = Bookmarks(list);
  int count = 0;
  std::string added = time;
  // The old entry of this file goes; the new one is appended as the most recent.
  for (size_t i = 0; i < spans.size(); ++i) {
    const std::string_view entry(list.data() + spans[i].begin, spans[i].end - spans[i].begin);
    const size_t tagEnd = entry.find('>');
    if (entry.substr(0, tagEnd).find(href) == std::string_view::npos) continue;
    count = PreviousCount(entry, file.AppName);
    const size_t a = entry.find("added=\"");
    if (a != std::string_view::npos && a < tagEnd) added = std::string(entry.substr(a + 7, entry.find('"', a + 7) - a - 7));
    list.erase(spans[i].begin, spans[i].end - spans[i].begin);
    spans = Bookmarks(list);
    break;
  }
  // Bounded: the oldest entries (the first ones) make room.
  if (spans.size() >= kMaxRecentFiles) {
    const size_t drop = spans.size() - kMaxRecentFiles + 1;
    list.erase(spans[0].begin, spans[drop - 1].end - spans[0].begin);
  }

  std::string entry = "  <bookmark " + href + " added=\"" + added + "\" modified=\"" + time + "\" visited=\"" + time +
                      "\">\n    <info>\n      <metadata owner=\"http://freedesktop.org\">\n";
  if (!file.MimeType.empty()) entry += "        <mime:mime-type type=\"" + XmlEscape(file.MimeType) + "\"/>\n";
  entry += "        <bookmark:applications>\n          <bookmark:application name=\"" + XmlEscape(file.AppName) +
           "\" exec=\"" + XmlEscape(file.AppExec) + "\" modified=\"" + time + "\" count=\"" +
           std::to_string(count + 1) + "\"/>\n        </bookmark:applications>\n      </metadata>\n    </info>\n"
           "  </bookmark>\n";
  list.insert(list.rfind("</xbel>"), entry);
  return WriteFileAtomically(listPath, list, 0600);
}

}  // namespace capyra
