#include "output/HuffmanCode.h"

#include <algorithm>
#include <array>

namespace capyra {

namespace {

// Turns counts sorted ascending into optimal (unlimited) code lengths in place: the
// two-queue construction done in one array (Moffat and Katajainen), the longest code first.
void MinimumRedundancyLengths(uint32_t* a, int n) {
  if (n == 1) {
    a[0] = 1;
    return;
  }
  a[0] += a[1];
  int root = 0, leaf = 2;
  for (int next = 1; next < n - 1; ++next) {
    if (leaf >= n || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = static_cast<uint32_t>(next);
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= n || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = static_cast<uint32_t>(next);
    } else {
      a[next] += a[leaf++];
    }
  }
  a[n - 2] = 0;
  for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
  int available = 1, used = 0, depth = 0, next = n - 1;
  root = n - 2;
  while (available > 0) {
    while (root >= 0 && static_cast<int>(a[root]) == depth) {
      ++used;
      --root;
    }
    while (available > used) {
      a[next--] = static_cast<uint32_t>(depth);
      --available;
    }
    available = 2 * used;
    ++depth;
    used = 0;
  }
}

}  // namespace

void HuffmanLengths(const uint32_t* counts, int symbols, int maxLength, uint8_t* lengths) {
  // Symbols that occur, as count << 16 | symbol: sorted by count, ties by symbol. Counts
  // stay far below 2^48.
  std::array<uint64_t, 320> used{};
  int n = 0;
  for (int s = 0; s < symbols; ++s) {
    lengths[s] = 0;
    if (counts[s]) used[static_cast<size_t>(n++)] = uint64_t{counts[s]} << 16 | static_cast<uint64_t>(s);
  }
  // A code of one word is not complete: give the first symbols that do not occur a word each.
  for (int s = 0; n < 2 && s < symbols; ++s)
    if (!counts[s]) used[static_cast<size_t>(n++)] = uint64_t{1} << 16 | static_cast<uint64_t>(s);
  std::sort(used.begin(), used.begin() + n);
  std::array<uint32_t, 320> a{};
  for (int i = 0; i < n; ++i) a[static_cast<size_t>(i)] = static_cast<uint32_t>(used[static_cast<size_t>(i)] >> 16);
  MinimumRedundancyLengths(a.data(), n);
  // Lengths past the limit: the count of each length, made to fit again by moving a code
  // of the longest length up under a shorter one until the Kraft sum is exactly one.
  std::array<int, 64> perLength{};
  for (int i = 0; i < n; ++i) ++perLength[std::min<uint32_t>(a[static_cast<size_t>(i)], static_cast<uint32_t>(maxLength))];
  uint64_t kraft = 0;
  for (int len = 1; len <= maxLength; ++len) kraft += static_cast<uint64_t>(perLength[len]) << (maxLength - len);
  while (kraft > (uint64_t{1} << maxLength)) {
    --perLength[maxLength];
    for (int len = maxLength - 1; len > 0; --len) {
      if (perLength[len]) {
        --perLength[len];
        perLength[len + 1] += 2;
        break;
      }
    }
    --kraft;
  }
  // The rarest symbols take the longest codes.
  size_t i = 0;
  for (int len = maxLength; len > 0; --len)
    for (int k = 0; k < perLength[len]; ++k) lengths[used[i++] & 0xFFFF] = static_cast<uint8_t>(len);
}

void CanonicalCodes(const uint8_t* lengths, int symbols, uint16_t* codes) {
  std::array<uint32_t, 17> count{}, next{};
  for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
  count[0] = 0;
  uint32_t code = 0;
  for (int len = 1; len <= 16; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  for (int s = 0; s < symbols; ++s) {
    const int len = lengths[s];
    codes[s] = 0;
    if (!len) continue;
    const uint32_t c = next[len]++;
    uint32_t reversed = 0;
    for (int b = 0; b < len; ++b) reversed |= ((c >> b) & 1u) << (len - 1 - b);
    codes[s] = static_cast<uint16_t>(reversed);
  }
}

}  // namespace capyra
