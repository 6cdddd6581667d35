// Our deflate writer for filtered rows: every stream it writes inflates (zlib) back to the
// bytes it was given, over inputs that reach its edges; the Huffman codes it builds are
// complete and within their length limit; a cheaper stream than zlib's stored form on data
// that repeats.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "output/DeflateBlockWriter.h"
#include "output/HuffmanCode.h"
#include "output/ResidueDeflate.h"

namespace capyra {
namespace {

// Inflates a raw deflate stream with zlib; false unless it ends exactly at the stream's end.
bool Inflate(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out, size_t expected) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  out.assign(expected + 16, 0);
  z.next_in = const_cast<uint8_t*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const bool ok = status == Z_STREAM_END && z.avail_in == 0;
  out.resize(z.total_out);
  inflateEnd(&z);
  return ok;
}

std::vector<uint8_t> Random(size_t n, uint32_t salt, uint32_t alphabet = 256) {
  std::mt19937 rng(salt);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % alphabet);
  return v;
}

// Filter residues of a smooth picture: mostly zeros, a one at a period that drifts.
std::vector<uint8_t> SmoothResidues(size_t n) {
  std::vector<uint8_t> v(n, 0);
  for (size_t i = 0; i < n; ++i)
    if (i % (13 + (i / 5000) % 7) == 0) v[i] = 1;
  return v;
}

// A random stretch, then copies of parts of it from the given distances back.
std::vector<uint8_t> CopiesFrom(std::initializer_list<size_t> distances) {
  std::vector<uint8_t> v = Random(40000, 5);
  for (const size_t d : distances) {
    const size_t from = v.size() - d;
    for (size_t i = 0; i < 300; ++i) v.push_back(v[from + i]);
    const std::vector<uint8_t> gap = Random(50, static_cast<uint32_t>(d));
    v.insert(v.end(), gap.begin(), gap.end());
  }
  return v;
}

struct TStreamCase {
  const char* Name;
  std::function<std::vector<uint8_t>()> Make;
};

const TStreamCase kStreams[] = {
    {"empty", [] { return std::vector<uint8_t>{}; }},
    {"one byte", [] { return std::vector<uint8_t>{42}; }},
    {"shorter than a hashed place", [] { return std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1}; }},
    {"one long run (copies of the longest length)", [] { return std::vector<uint8_t>(200000, 0); }},
    {"a run one longer than a copy", [] { return std::vector<uint8_t>(259, 7); }},
    {"noise (stored blocks)", [] { return Random(300000, 1); }},
    {"noise of four values (dynamic blocks, short copies weighed)", [] { return Random(300000, 2, 4); }},
    {"smooth residues (deep chains, recent distances)", [] { return SmoothResidues(400000); }},
    {"copies from the window's far end", [] { return CopiesFrom({32767, 32768, 32769, 40000}); }},
    {"noise then a run then noise (block cuts, skipping)",
     [] {
       std::vector<uint8_t> v = Random(100000, 3);
       v.insert(v.end(), 100000, 9);
       const std::vector<uint8_t> tail = Random(100000, 4, 16);
       v.insert(v.end(), tail.begin(), tail.end());
       return v;
     }},
    {"words repeated", [] {
       std::vector<uint8_t> v;
       std::mt19937 rng(6);
       const std::string words[] = {"alpha ", "be ", "gamma ", "delta, ", "epsilon. "};
       while (v.size() < 100000) {
         const std::string& w = words[rng() % 5];
         v.insert(v.end(), w.begin(), w.end());
       }
       return v;
     }},
};

TEST(ResidueDeflate, StreamsInflateToTheirBytes) {
  for (const TStreamCase& k : kStreams) {
    SCOPED_TRACE(k.Name);
    const std::vector<uint8_t> data = k.Make();
    for (const int minMatch : {4, 5, 8}) {
      TResidueDeflateOptions o;
      o.MinMatch = minMatch;
      std::vector<uint8_t> stream, back;
      DeflateResidues(data.data(), data.size(), true, stream, o);
      ASSERT_TRUE(Inflate(stream, back, data.size())) << minMatch;
      EXPECT_TRUE(back == data) << minMatch;
      // Never much more than the bytes stored as they are.
      EXPECT_LE(stream.size(), data.size() + 5 * (data.size() / 65535 + 1) + 300) << minMatch;
    }
  }
}

TEST(ResidueDeflate, StreamsThatAreNotFinalJoinTheNextOne) {
  // A first part ends at a byte boundary without a final block; the next part's stream
  // follows it byte for byte, as the PNG writer joins the parts it deflates on two threads.
  const std::vector<uint8_t> first = Random(70000, 7, 8), second = SmoothResidues(90000);
  for (const bool emptyFirst : {false, true}) {
    const std::vector<uint8_t> a = emptyFirst ? std::vector<uint8_t>{} : first;
    std::vector<uint8_t> stream, back;
    DeflateResidues(a.data(), a.size(), false, stream);
    DeflateResidues(second.data(), second.size(), true, stream);
    std::vector<uint8_t> whole = a;
    whole.insert(whole.end(), second.begin(), second.end());
    ASSERT_TRUE(Inflate(stream, back, whole.size())) << emptyFirst;
    EXPECT_TRUE(back == whole) << emptyFirst;
  }
}

TEST(ResidueDeflate, RepeatedDataShrinks) {
  // Each case is far below its size: the copies and codes are really used.
  const struct {
    const char* Name;
    std::vector<uint8_t> Data;
    size_t Most;
  } cases[] = {
      {"run", std::vector<uint8_t>(200000, 0), 1000},
      {"smooth residues", SmoothResidues(400000), 40000},
      // Two bits a byte, but the end-of-block code makes one of the four values take three.
      {"four values", Random(300000, 2, 4), 300000 * 9 / 32 + 2000},
  };
  for (const auto& k : cases) {
    std::vector<uint8_t> stream;
    DeflateResidues(k.Data.data(), k.Data.size(), true, stream);
    EXPECT_LE(stream.size(), k.Most) << k.Name;
  }
}

TEST(HuffmanCode, LengthsFormACompleteCodeWithinTheLimit) {
  // Counts of every shape: one symbol, two, flat, steep (Fibonacci counts push the natural
  // lengths far past the limit), with gaps.
  std::vector<std::pair<const char*, std::vector<uint32_t>>> cases;
  cases.push_back({"one symbol", std::vector<uint32_t>(286, 0)});
  cases.back().second[100] = 5;
  cases.push_back({"none", std::vector<uint32_t>(30, 0)});
  cases.push_back({"two", {0, 9, 0, 1}});
  cases.push_back({"flat", std::vector<uint32_t>(286, 3)});
  std::vector<uint32_t> fib(40);
  fib[0] = fib[1] = 1;
  for (size_t i = 2; i < fib.size(); ++i) fib[i] = fib[i - 1] + fib[i - 2];
  cases.push_back({"fibonacci", fib});
  std::vector<uint32_t> gaps(286, 0);
  for (size_t i = 0; i < gaps.size(); i += 3) gaps[i] = static_cast<uint32_t>(1 + i * i);
  cases.push_back({"gaps", gaps});
  for (const int limit : {7, 15}) {
    for (const auto& [name, counts] : cases) {
      // (A limit of 7 bits is the precode's, of 19 symbols: no more than 128 fit.)
      if (counts.size() > (size_t{1} << limit)) continue;
      std::vector<uint8_t> lengths(counts.size());
      HuffmanLengths(counts.data(), static_cast<int>(counts.size()), limit, lengths.data());
      double kraft = 0;
      int coded = 0;
      for (size_t s = 0; s < counts.size(); ++s) {
        EXPECT_LE(lengths[s], limit) << name;
        if (counts[s]) {
          EXPECT_GT(lengths[s], 0) << name << " symbol " << s;
        }
        if (lengths[s]) kraft += std::ldexp(1.0, -lengths[s]), ++coded;
      }
      if (counts.size() >= 2) {
        EXPECT_GE(coded, 2) << name;
        EXPECT_DOUBLE_EQ(kraft, 1.0) << name << " limit " << limit;
      }
      // The more frequent of two symbols never has the longer code.
      for (size_t a = 0; a < counts.size(); ++a)
        for (size_t b = 0; b < counts.size(); ++b)
          if (counts[a] > counts[b] && counts[b] > 0) {
            EXPECT_LE(lengths[a], lengths[b]) << name;
          }
    }
  }
}

TEST(HuffmanCode, CanonicalCodesMatchTheFixedCode) {
  // The fixed literal/length code of deflate: 0-143 take 8 bits from 00110000, 144-255 9
  // bits from 110010000, 256-279 7 bits from 0000000, 280-287 8 bits from 11000000.
  uint8_t lengths[288];
  for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  uint16_t codes[288];
  CanonicalCodes(lengths, 288, codes);
  auto reversed = [](uint32_t c, int len) {
    uint32_t r = 0;
    for (int i = 0; i < len; ++i) r |= ((c >> i) & 1u) << (len - 1 - i);
    return r;
  };
  const struct {
    int Symbol;
    uint32_t Code;
  } expected[] = {{0, 0x30}, {143, 0xBF}, {144, 0x190}, {255, 0x1FF}, {256, 0}, {279, 0x17}, {280, 0xC0}, {287, 0xC7}};
  for (const auto& e : expected)
    EXPECT_EQ(codes[e.Symbol], reversed(e.Code, lengths[e.Symbol])) << e.Symbol;
}

TEST(DeflateBlockWriter, LengthAndDistanceCodesFollowTheFormat) {
  const struct {
    int Length, Code, Extra;
  } lengths[] = {{3, 257, 0}, {10, 264, 0}, {11, 265, 1}, {12, 265, 1}, {13, 266, 1}, {19, 269, 2},
                 {130, 280, 4}, {131, 281, 5}, {257, 284, 5}, {258, 285, 0}};
  for (const auto& l : lengths) {
    EXPECT_EQ(LengthCode(l.Length), l.Code) << l.Length;
    EXPECT_EQ(LengthExtraBits(l.Length), l.Extra) << l.Length;
  }
  const struct {
    int Distance, Code, Extra;
  } distances[] = {{1, 0, 0}, {4, 3, 0}, {5, 4, 1}, {6, 4, 1}, {7, 5, 1}, {9, 6, 2},
                   {257, 16, 7}, {24576, 28, 13}, {24577, 29, 13}, {32768, 29, 13}};
  for (const auto& d : distances) {
    EXPECT_EQ(DistanceCode(d.Distance), d.Code) << d.Distance;
    EXPECT_EQ(DistanceExtraBits(d.Code), d.Extra) << d.Distance;
  }
}

}  // namespace
}  // namespace capyra
