#include "output/DeflateBlocks.h"

#include <array>
#include <cstring>
#include <vector>

namespace capyra {

namespace {

// Bits are taken from the low end of a 64-bit buffer, as the format stores them. Reading
// past the data gives zero bits; Overran tells when they were used.
class TBitReader {
 public:
  TBitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // At least 56 bits in the buffer.
  void Refill() {
    // (next_ runs past size_ once zero bits have been supplied.)
    if (next_ <= size_ && size_ - next_ >= 8) {
      uint64_t word;
      std::memcpy(&word, data_ + next_, 8);
      buffer_ |= word << count_;
      next_ += static_cast<size_t>((63 - count_) >> 3);
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      const uint64_t byte = next_ < size_ ? data_[next_] : 0;
      ++next_;
      buffer_ |= byte << count_;
      count_ += 8;
    }
  }
  uint32_t Peek(int n) const { return static_cast<uint32_t>(buffer_ & ((uint64_t{1} << n) - 1)); }
  void Drop(int n) {
    buffer_ >>= n;
    count_ -= n;
  }
  uint32_t Take(int n) {
    if (count_ < n) Refill();
    const uint32_t v = Peek(n);
    Drop(n);
    return v;
  }
  // Bits taken from the start of the data.
  uint64_t Position() const { return uint64_t{next_} * 8 - static_cast<uint64_t>(count_); }
  // Continues at byte `at`.
  void Seek(size_t at) {
    next_ = at;
    buffer_ = 0;
    count_ = 0;
  }
  bool Overran() const { return Position() > uint64_t{size_} * 8; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

// A canonical Huffman code as a table indexed by the next MaxLength bits: entry =
// symbol << 4 | code length, 0 where no code word starts with those bits.
struct TDecodeTable {
  std::vector<uint16_t> Entries;
  int MaxLength = 0;

  // False for lengths that over-subscribe the code.
  bool Build(const uint8_t* lengths, int symbols) {
    std::array<int, 16> counts{};
    MaxLength = 0;
    for (int s = 0; s < symbols; ++s) {
      ++counts[lengths[s]];
      if (lengths[s] > MaxLength) MaxLength = lengths[s];
    }
    counts[0] = 0;
    int left = 1;
    for (int len = 1; len <= 15; ++len) {
      left = left * 2 - counts[len];
      if (left < 0) return false;
    }
    if (MaxLength == 0) MaxLength = 1;
    Entries.assign(size_t{1} << MaxLength, 0);
    std::array<uint32_t, 16> next{};
    uint32_t code = 0;
    for (int len = 1; len <= 15; ++len) {
      code = (code + static_cast<uint32_t>(counts[len - 1])) << 1;
      next[len] = code;
    }
    for (int s = 0; s < symbols; ++s) {
      const int len = lengths[s];
      if (len == 0) continue;
      const uint32_t c = next[len]++;
      uint32_t reversed = 0;
      for (int i = 0; i < len; ++i) reversed |= ((c >> i) & 1u) << (len - 1 - i);
      for (uint32_t i = reversed; i < Entries.size(); i += uint32_t{1} << len)
        Entries[i] = static_cast<uint16_t>(s << 4 | len);
    }
    return true;
  }

  // The next symbol, or -1 for bits that start no code word.
  int Decode(TBitReader& in) const {
    const uint16_t e = Entries[in.Peek(MaxLength)];
    if (e == 0) return -1;
    in.Drop(e & 15);
    return e >> 4;
  }
};

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kPrecodeOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Reads the code lengths of a dynamic block's header into the two tables.
bool ReadDynamicCodes(TBitReader& in, TDecodeTable& litlen, TDecodeTable& distance) {
  const int hlit = static_cast<int>(in.Take(5)) + 257, hdist = static_cast<int>(in.Take(5)) + 1;
  const int hclen = static_cast<int>(in.Take(4)) + 4;
  if (hlit > 286 || hdist > 30) return false;
  uint8_t precodeLengths[19] = {};
  for (int i = 0; i < hclen; ++i) precodeLengths[kPrecodeOrder[i]] = static_cast<uint8_t>(in.Take(3));
  TDecodeTable precode;
  if (!precode.Build(precodeLengths, 19)) return false;
  uint8_t lengths[286 + 30] = {};
  for (int i = 0; i < hlit + hdist;) {
    in.Refill();
    const int sym = precode.Decode(in);
    if (sym < 0) return false;
    if (sym < 16) {
      lengths[i++] = static_cast<uint8_t>(sym);
      continue;
    }
    int repeat = 0;
    uint8_t value = 0;
    if (sym == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + static_cast<int>(in.Take(2));
    } else if (sym == 17) {
      repeat = 3 + static_cast<int>(in.Take(3));
    } else {
      repeat = 11 + static_cast<int>(in.Take(7));
    }
    if (i + repeat > hlit + hdist) return false;
    while (repeat-- > 0) lengths[i++] = value;
  }
  if (lengths[256] == 0) return false;
  return litlen.Build(lengths, hlit) && distance.Build(lengths + hlit, hdist);
}

// Reads a block's codes up to its end-of-block code.
bool SkipCodes(TBitReader& in, const TDecodeTable& litlen, const TDecodeTable& distance) {
  for (;;) {
    // One refill covers a literal or length code with its extra bits and a distance code
    // with its extra bits: at most 15 + 5 + 15 + 13 bits.
    // Past the end only zero bits come, which may well decode as literals for ever.
    if (in.Overran()) return false;
    in.Refill();
    const int sym = litlen.Decode(in);
    if (sym < 0) return false;
    if (sym < 256) continue;
    if (sym == 256) return !in.Overran();
    if (sym > 285) return false;
    in.Drop(kLengthExtra[sym - 257]);
    const int d = distance.Decode(in);
    if (d < 0 || d >= 30) return false;
    in.Drop(kDistanceExtra[d]);
  }
}

}  // namespace

bool FindFinalDeflateBlock(const uint8_t* data, size_t size, uint64_t& finalHeaderBit, int& unusedBits) {
  if (size == 0) return false;
  TBitReader in(data, size);
  TDecodeTable fixedLitlen, fixedDistance, litlen, distance;
  for (;;) {
    const uint64_t header = in.Position();
    const bool last = in.Take(1) != 0;
    const uint32_t type = in.Take(2);
    if (type == 0) {
      // Stored: from the next byte, the length, its complement and the bytes themselves.
      const size_t at = static_cast<size_t>((in.Position() + 7) / 8);
      if (at + 4 > size) return false;
      const uint32_t len = data[at] | uint32_t{data[at + 1]} << 8, nlen = data[at + 2] | uint32_t{data[at + 3]} << 8;
      if ((len ^ 0xFFFFu) != nlen || at + 4 + len > size) return false;
      in.Seek(at + 4 + len);
    } else if (type == 1) {
      if (fixedLitlen.Entries.empty()) {
        uint8_t lengths[288 + 32];
        std::memset(lengths, 8, 144);
        std::memset(lengths + 144, 9, 112);
        std::memset(lengths + 256, 7, 24);
        std::memset(lengths + 280, 8, 8);
        std::memset(lengths + 288, 5, 32);
        fixedLitlen.Build(lengths, 288);
        fixedDistance.Build(lengths + 288, 32);
      }
      if (!SkipCodes(in, fixedLitlen, fixedDistance)) return false;
    } else if (type == 2) {
      if (!ReadDynamicCodes(in, litlen, distance) || !SkipCodes(in, litlen, distance)) return false;
    } else {
      return false;
    }
    if (in.Overran()) return false;
    if (last) {
      const uint64_t end = in.Position();
      if ((end + 7) / 8 != size) return false;
      finalHeaderBit = header;
      unusedBits = static_cast<int>((8 - end % 8) % 8);
      return true;
    }
  }
}

}  // namespace capyra
