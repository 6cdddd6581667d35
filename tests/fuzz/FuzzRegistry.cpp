// Random text read as the settings file (registry.ini): whatever the reader kept must be
// found by the lookups under the names it was written with, write out as text that reads
// back to the same values without damage, and be accepted again by the writer.
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/RegistryStore.h"

namespace {

using namespace capyra;

struct TEntry {
  std::string Key, Name, Value;
  bool operator==(const TEntry&) const = default;
};

// The values of a text the store wrote: "[key]" lines and "name=value" lines, nothing else.
std::vector<TEntry> WrittenEntries(std::string_view text) {
  std::vector<TEntry> out;
  std::string key;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) std::abort();  // every written line ends
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') std::abort();
      key = std::string(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) std::abort();
    out.push_back({key, std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))});
  }
  return out;
}

void ExpectFound(const TRegistryStore& store, const TEntry& e) {
  const TRegistryRead r = store.ReadString(e.Key, e.Name);
  if (r.Status != TRegistryReadStatus::Found || r.Value != e.Value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TRegistryStore read;
  read.Parse(text);
  const std::string written = read.Serialize();
  const std::vector<TEntry> entries = WrittenEntries(written);
  for (const TEntry& e : entries) ExpectFound(read, e);

  // Written and read again: sound, the same values, the same text.
  TRegistryStore again;
  again.Parse(written);
  if (again.Damaged() || again.Serialize() != written) std::abort();
  for (const TEntry& e : entries) ExpectFound(again, e);

  // Every value the reader accepted is one the writer accepts, and stores the same way.
  TRegistryStore rebuilt;
  for (const TEntry& e : entries) {
    if (!rebuilt.WriteString(e.Key, e.Name, e.Value)) std::abort();
  }
  // (Sections without values cannot be made through the writer, so the values are compared.)
  if (WrittenEntries(rebuilt.Serialize()) != entries) std::abort();
  return 0;
}
