// Finding the last block of a deflate stream, checked against zlib inflating the same
// stream block by block, on streams of every kind of block libdeflate writes.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "output/DeflateBlocks.h"

namespace capyra {
namespace {

struct TFinalBlock {
  bool ok = false;
  uint64_t headerBit = 0;
  int unusedBits = 0;
};

// The reference: zlib stops after every block and tells how many bits of the last byte
// it read are unused.
TFinalBlock ZlibFinalBlock(const std::vector<uint8_t>& stream) {
  TFinalBlock r;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return r;
  std::vector<uint8_t> sink(1u << 16);
  z.next_in = const_cast<uint8_t*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  bool ended = false;
  for (;;) {
    z.next_out = sink.data();
    z.avail_out = static_cast<uInt>(sink.size());
    const int status = inflate(&z, Z_BLOCK);
    if (status == Z_STREAM_END) {
      r.ok = ended && z.avail_in == 0;
      break;
    }
    if (status != Z_OK) break;
    if (z.data_type & 128) {
      if (z.data_type & 64) {
        r.unusedBits = z.data_type & 7;
        ended = true;
      } else {
        r.headerBit = uint64_t{z.total_in} * 8 - (z.data_type & 7);
      }
    }
  }
  inflateEnd(&z);
  return r;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data, int level) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c, data.size()));
  out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(c);
  return out;
}

// Data that deflates into stored blocks (noise), fixed-code blocks (a few bytes),
// dynamic blocks with and without matches, and mixtures whose blocks change kind.
std::vector<uint8_t> MakeData(const std::string& kind, size_t size, uint32_t start) {
  std::mt19937 rng(start);
  std::vector<uint8_t> d(size);
  for (size_t i = 0; i < size; ++i) {
    if (kind == "noise") {
      d[i] = static_cast<uint8_t>(rng());
    } else if (kind == "text") {
      static const char words[] = "the quick brown fox jumps over a lazy dog and ";
      d[i] = static_cast<uint8_t>(words[(i + rng() % 3 / 2) % (sizeof words - 1)]);
    } else if (kind == "residuals") {
      const int v = static_cast<int>(rng() % 9) - 4 + static_cast<int>(rng() % 64 == 0 ? rng() % 200 : 0);
      d[i] = static_cast<uint8_t>(v);
    } else {  // mixture: runs of noise, text and zeros
      const size_t run = (i / 40000) % 3;
      d[i] = run == 0 ? static_cast<uint8_t>(rng()) : run == 1 ? static_cast<uint8_t>('a' + i % 7) : 0;
    }
  }
  return d;
}

TEST(DeflateBlocks, FindsTheLastBlockWhereZlibDoes) {
  const char* kinds[] = {"noise", "text", "residuals", "mixture"};
  const size_t sizes[] = {1, 5, 300, 70000, 700000};
  for (const char* kind : kinds) {
    for (const size_t size : sizes) {
      for (const int level : {1, 6, 7, 10}) {
        // The near-optimal level only on the smaller streams: it is slow.
        if (level == 10 && size > 100000) continue;
        const std::vector<uint8_t> stream = Deflate(MakeData(kind, size, static_cast<uint32_t>(size + level)), level);
        SCOPED_TRACE(testing::Message() << kind << ", " << size << " bytes, level " << level);
        const TFinalBlock want = ZlibFinalBlock(stream);
        ASSERT_TRUE(want.ok);
        uint64_t bit = 0;
        int unused = -1;
        ASSERT_TRUE(FindFinalDeflateBlock(stream.data(), stream.size(), bit, unused));
        EXPECT_EQ(bit, want.headerBit);
        EXPECT_EQ(unused, want.unusedBits);
      }
    }
  }
}

TEST(DeflateBlocks, RefusesWhatIsNotOneWholeStream) {
  const std::vector<uint8_t> stream = Deflate(MakeData("mixture", 200000, 3), 6);
  uint64_t bit = 0;
  int unused = 0;
  // Cut short, with a byte too many, or empty.
  EXPECT_FALSE(FindFinalDeflateBlock(stream.data(), stream.size() - 1, bit, unused));
  std::vector<uint8_t> longer = stream;
  longer.push_back(0);
  EXPECT_FALSE(FindFinalDeflateBlock(longer.data(), longer.size(), bit, unused));
  EXPECT_FALSE(FindFinalDeflateBlock(stream.data(), 0, bit, unused));
  // Cut anywhere: past the end only zero bits come, which must end the search, not the
  // program (nor loop on them as literals).
  for (int level : {1, 6}) {
    const std::vector<uint8_t> small = Deflate(MakeData("mixture", 3000, 4), level);
    for (size_t cut = 1; cut < small.size(); ++cut)
      ASSERT_FALSE(FindFinalDeflateBlock(small.data(), cut, bit, unused)) << "level " << level << ", cut at " << cut;
  }
  // A reserved block type.
  const uint8_t reserved[] = {0x07, 0x00};
  EXPECT_FALSE(FindFinalDeflateBlock(reserved, sizeof reserved, bit, unused));
  // A stored block whose length does not match its complement.
  const uint8_t badStored[] = {0x01, 0x02, 0x00, 0x00, 0x00, 'a', 'b'};
  EXPECT_FALSE(FindFinalDeflateBlock(badStored, sizeof badStored, bit, unused));
}

}  // namespace
}  // namespace capyra
