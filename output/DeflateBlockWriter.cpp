/*
 * Turns LZ symbols into deflate blocks. TSymbolCounts tallies how often each code occurs;
 * TDynamicCode turns those tallies into Huffman lengths and a run-length-coded header and costs
 * them in bits. TDeflateBlockWriter::Block compares the dynamic, fixed and stored sizes and writes
 * the cheapest through Put, which sends out 32 bits at a time, lowest byte first. Finish must
 * follow the final block or Align, because bits still held in the buffer reach the output only
 * there.
 */
#include "output/DeflateBlockWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "output/HuffmanCode.h"

namespace capyra {

namespace {

constexpr int kEndOfBlock = 256;
// Code words are limited to 15 bits, and precode words to 7 because each precode length is sent in
// 3 bits.
constexpr int kMaxCodeLength = 15, kMaxPrecodeLength = 7;
// The order in which a dynamic header sends the precode lengths; trailing zeros in this order can
// be left off.
constexpr uint8_t kPrecodeOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr size_t kMaxStored = 65535;

// Per copy length (3 to 258): its code, extra bits and the length its code starts at.
struct TLengthTable {
  uint16_t Code[259];
  uint8_t Extra[259];
  uint16_t Base[259];
  TLengthTable() {
    for (int len = 3; len <= 258; ++len) {
      const int x = len - 3;
      // Length 258 has its own code, 285, with no extra bits; the general formula would give it
      // code 284 with base 227.
      if (len == 258) {
        Code[len] = 285, Extra[len] = 0, Base[len] = 258;
      } else if (x < 8) {
        Code[len] = static_cast<uint16_t>(257 + x), Extra[len] = 0, Base[len] = static_cast<uint16_t>(len);
      } else {
        // b is the position of x's top bit and sub the two bits below it: length 13 gives x 10, b
        // 3 and sub 1, so code 266 with one extra bit from base 13.
        const int b = std::bit_width(static_cast<unsigned>(x)) - 1;
        const int sub = (x >> (b - 2)) & 3;
        Code[len] = static_cast<uint16_t>(257 + 4 * (b - 1) + sub);
        Extra[len] = static_cast<uint8_t>(b - 2);
        Base[len] = static_cast<uint16_t>(((4 + sub) << (b - 2)) + 3);
      }
    }
  }
};
const TLengthTable kLengths;

int DistanceExtra(int code) { return code < 4 ? 0 : code / 2 - 1; }
// Codes 0 to 3 stand for distances 1 to 4; after that, each pair of codes shares an extra-bit
// count, so code 6 covers 9 to 12 with 2 extra bits.
int DistanceBase(int code) { return code < 4 ? code + 1 : ((2 + (code & 1)) << (code / 2 - 1)) + 1; }

// One code length (or run of them) of a dynamic block's header, in the precode.
struct TRunItem {
  uint8_t Symbol, Extra, ExtraBits;
};

// The Huffman codes of one dynamic block and its header.
struct TDynamicCode {
  uint8_t LitLen[286]{}, Distance[30]{};
  int LitCount = 257, DistanceCount = 1;
  std::vector<TRunItem> Runs;
  uint8_t Precode[19]{};
  int PrecodeCount = 4;
  uint64_t HeaderBits = 0;

  explicit TDynamicCode(const TSymbolCounts& counts) {
    std::array<uint32_t, 286> litlen = counts.LitLen;
    // Add never counts the end-of-block symbol, but every block ends with it, so it is given one
    // occurrence to make sure it gets a code word.
    litlen[kEndOfBlock] = 1;
    HuffmanLengths(litlen.data(), 286, kMaxCodeLength, LitLen);
    HuffmanLengths(counts.Distance.data(), 30, kMaxCodeLength, Distance);
    // The header sends at least 257 literal/length lengths and 1 distance length, so unused
    // trailing codes are cut only down to those counts.
    for (int s = 285; s >= 257; --s)
      if (LitLen[s]) {
        LitCount = s + 1;
        break;
      }
    for (int s = 29; s >= 1; --s)
      if (Distance[s]) {
        DistanceCount = s + 1;
        break;
      }
    // The lengths of both codes as one sequence, runs written as repeats.
    std::vector<uint8_t> all(LitLen, LitLen + LitCount);
    all.insert(all.end(), Distance, Distance + DistanceCount);
    for (size_t i = 0; i < all.size();) {
      const uint8_t v = all[i];
      size_t run = 1;
      while (i + run < all.size() && all[i + run] == v) ++run;
      i += run;
      // Zero runs use 18 (11 to 138 zeros, 7 extra bits) and 17 (3 to 10, 3 bits). Other values
      // are sent once, then repeated with 16 (3 to 6, 2 bits), so eight 7s become 7, 16+3, 7.
      // Leftovers of one or two are sent plainly.
      if (v == 0) {
        while (run >= 11) {
          const size_t n = std::min<size_t>(run, 138);
          Runs.push_back({18, static_cast<uint8_t>(n - 11), 7});
          run -= n;
        }
        if (run >= 3) {
          Runs.push_back({17, static_cast<uint8_t>(run - 3), 3});
          run = 0;
        }
      } else {
        Runs.push_back({v, 0, 0});
        --run;
        while (run >= 3) {
          const size_t n = std::min<size_t>(run, 6);
          Runs.push_back({16, static_cast<uint8_t>(n - 3), 2});
          run -= n;
        }
      }
      while (run-- > 0) Runs.push_back({v, 0, 0});
    }
    std::array<uint32_t, 19> precodeCounts{};
    for (const TRunItem& r : Runs) ++precodeCounts[r.Symbol];
    HuffmanLengths(precodeCounts.data(), 19, kMaxPrecodeLength, Precode);
    PrecodeCount = 19;
    while (PrecodeCount > 4 && Precode[kPrecodeOrder[PrecodeCount - 1]] == 0) --PrecodeCount;
    // 5 bits each for HLIT and HDIST, 4 for HCLEN, 3 per precode length, then each run item's word
    // and extra bits; callers add the 3 block-type bits.
    HeaderBits = 5 + 5 + 4 + 3 * static_cast<uint64_t>(PrecodeCount);
    for (const TRunItem& r : Runs) HeaderBits += Precode[r.Symbol] + r.ExtraBits;
  }

  uint64_t BodyBits(const TSymbolCounts& counts) const {
    uint64_t bits = counts.ExtraBits + LitLen[kEndOfBlock];
    for (int s = 0; s < 286; ++s) bits += uint64_t{counts.LitLen[s]} * LitLen[s];
    for (int s = 0; s < 30; ++s) bits += uint64_t{counts.Distance[s]} * Distance[s];
    return bits;
  }
};

// Deflate's fixed code: 8 bits for 0–143, 9 for 144–255, 7 for 256–279 and 8 for 280–287.
uint8_t FixedLitLenLength(int s) { return s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8; }

uint64_t FixedBlockBits(const TSymbolCounts& counts) {
  // 3 header bits, the extra bits, and 7 bits for end-of-block; every fixed distance code is 5
  // bits.
  uint64_t bits = 3 + counts.ExtraBits + 7;
  for (int s = 0; s < 286; ++s) bits += uint64_t{counts.LitLen[s]} * FixedLitLenLength(s);
  for (int s = 0; s < 30; ++s) bits += uint64_t{counts.Distance[s]} * 5;
  return bits;
}

}  // namespace

int LengthCode(int length) { return kLengths.Code[length]; }
int LengthExtraBits(int length) { return kLengths.Extra[length]; }
int DistanceExtraBits(int code) { return DistanceExtra(code); }

int DistanceCode(int distance) {
  const unsigned x = static_cast<unsigned>(distance - 1);
  if (x < 4) return static_cast<int>(x);
  const int b = std::bit_width(x) - 1;
  // Distance 7 gives x 6 and b 2, and the bit below the top bit is 1, so the code is 5.
  return 2 * b + static_cast<int>((x >> (b - 1)) & 1);
}

void TSymbolCounts::Add(TLzSymbol s) {
  if (s.Distance == 0) {
    ++LitLen[s.Value];
    return;
  }
  ++LitLen[kLengths.Code[s.Value]];
  const int d = DistanceCode(s.Distance);
  ++Distance[d];
  ExtraBits += kLengths.Extra[s.Value] + DistanceExtra(d);
}

void TSymbolCounts::Add(const TSymbolCounts& other) {
  for (size_t s = 0; s < LitLen.size(); ++s) LitLen[s] += other.LitLen[s];
  for (size_t s = 0; s < Distance.size(); ++s) Distance[s] += other.Distance[s];
  ExtraBits += other.ExtraBits;
}

uint64_t DynamicBlockBits(const TSymbolCounts& counts) {
  const TDynamicCode code(counts);
  return 3 + code.HeaderBits + code.BodyBits(counts);
}

TDeflateBlockWriter::TDeflateBlockWriter(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

void TDeflateBlockWriter::Reserve(size_t bytes) {
  if (capacity_ - at_ < bytes) throw std::bad_alloc();
}

void TDeflateBlockWriter::Put(uint64_t bits, int count) {
  // Fewer than 32 bits are held between calls and no call adds more than 32, so the 64-bit buffer
  // never overflows; one 4-byte flush brings the count back under 32.
  bits_ |= bits << bitCount_;
  bitCount_ += count;
  if (bitCount_ >= 32) {
    // Bytes go out lowest first, as deflate orders its bits (Reserve leaves room for four more).
    const uint32_t low = static_cast<uint32_t>(bits_);
    const uint8_t bytes[4] = {static_cast<uint8_t>(low), static_cast<uint8_t>(low >> 8), static_cast<uint8_t>(low >> 16),
                              static_cast<uint8_t>(low >> 24)};
    std::memcpy(out_ + at_, bytes, 4);
    at_ += 4;
    bits_ >>= 32;
    bitCount_ -= 32;
  }
}

void TDeflateBlockWriter::Stored(const uint8_t* raw, size_t rawSize, bool last) {
  size_t done = 0;
  // The do-while still writes one empty block when rawSize is 0, which Align relies on.
  do {
    const size_t n = std::min(kMaxStored, rawSize - done);
    // Only the last chunk of a last block carries the final bit; 70,000 bytes go out as chunks of
    // 65,535 and 4,465.
    const bool final = last && done + n == rawSize;
    Put(final ? 1 : 0, 3);
    // To a byte boundary, then the length and its complement.
    if (bitCount_ % 8) Put(0, 8 - bitCount_ % 8);
    // LEN goes in the low 16 bits and NLEN, its complement, above it: n = 5 gives 0xFFFA0005.
    Put(n | (~n & 0xFFFFu) << 16, 32);
    // After the padding, the held bits are whole bytes and must be written before the raw bytes
    // are copied.
    while (bitCount_ > 0) {
      out_[at_++] = static_cast<uint8_t>(bits_);
      bits_ >>= 8;
      bitCount_ -= 8;
    }
    bits_ = 0;
    bitCount_ = 0;
    if (n && raw) std::memcpy(out_ + at_, raw + done, n);
    at_ += n;
    done += n;
  } while (done < rawSize);
}

void TDeflateBlockWriter::Block(const TLzSymbol* symbols, size_t count, const TSymbolCounts& counts, const uint8_t* raw,
                                size_t rawSize, bool last) {
  // This single reservation lets Put write without checking room. A Huffman form is chosen only
  // when it counts shorter than the stored size reserved here.
  Reserve(rawSize + 5 * (rawSize / kMaxStored + 1) + kBlockOverhead);
  const TDynamicCode dynamic(counts);
  const uint64_t dynamicBits = 3 + dynamic.HeaderBits + dynamic.BodyBits(counts);
  const uint64_t fixedBits = FixedBlockBits(counts);
  const uint64_t storedBits = 8 * (rawSize + 5 * (rawSize / kMaxStored + 1)) + 7;
  // Stored is used only when strictly shorter than both Huffman forms; when fixed and dynamic tie,
  // the fixed code wins.
  if (storedBits < std::min(dynamicBits, fixedBits)) {
    Stored(raw, rawSize, last);
    return;
  }
  uint8_t fixedLitLen[288], fixedDistance[30];
  const uint8_t *litLen = dynamic.LitLen, *distance = dynamic.Distance;
  if (fixedBits <= dynamicBits) {
    for (int s = 0; s < 288; ++s) fixedLitLen[s] = FixedLitLenLength(s);
    std::fill(fixedDistance, fixedDistance + 30, 5);
    litLen = fixedLitLen, distance = fixedDistance;
    // The final bit comes first, then the type, low bit first: 2 and 3 mean fixed, 4 and 5 mean
    // dynamic, and the odd values mark the last block.
    Put(last ? 3 : 2, 3);
  } else {
    Put(last ? 5 : 4, 3);
    Put(static_cast<uint64_t>(dynamic.LitCount - 257), 5);
    Put(static_cast<uint64_t>(dynamic.DistanceCount - 1), 5);
    Put(static_cast<uint64_t>(dynamic.PrecodeCount - 4), 4);
    for (int i = 0; i < dynamic.PrecodeCount; ++i) Put(dynamic.Precode[kPrecodeOrder[i]], 3);
    uint16_t precodeWords[19];
    CanonicalCodes(dynamic.Precode, 19, precodeWords);
    for (const TRunItem& r : dynamic.Runs) {
      Put(precodeWords[r.Symbol], dynamic.Precode[r.Symbol]);
      if (r.ExtraBits) Put(r.Extra, r.ExtraBits);
    }
  }
  // The fixed code counts all 288 of its symbols, the last two never used, in its words.
  uint16_t litWords[288], distanceWords[30];
  CanonicalCodes(litLen, litLen == fixedLitLen ? 288 : 286, litWords);
  CanonicalCodes(distance, 30, distanceWords);
  for (size_t i = 0; i < count; ++i) {
    const TLzSymbol s = symbols[i];
    if (s.Distance == 0) {
      Put(litWords[s.Value], litLen[s.Value]);
      continue;
    }
    const int lc = kLengths.Code[s.Value];
    const int d = DistanceCode(s.Distance);
    const int de = DistanceExtra(d);
    // Length code with its extra bits, then distance code with its extra bits: at most 48 bits
    // in two pieces.
    Put(litWords[lc] | uint64_t{static_cast<uint32_t>(s.Value - kLengths.Base[s.Value])} << litLen[lc],
        litLen[lc] + kLengths.Extra[s.Value]);
    Put(distanceWords[d] | uint64_t{static_cast<uint32_t>(s.Distance - DistanceBase(d))} << distance[d],
        distance[d] + de);
  }
  Put(litWords[kEndOfBlock], litLen[kEndOfBlock]);
}

void TDeflateBlockWriter::Align() {
  Reserve(16);
  Stored(nullptr, 0, false);
}

size_t TDeflateBlockWriter::Finish() {
  Reserve(8);
  // The last byte is padded with zero bits; bitCount_ may go negative on this step and is reset
  // just after.
  while (bitCount_ > 0) {
    out_[at_++] = static_cast<uint8_t>(bits_);
    bits_ >>= 8;
    bitCount_ -= 8;
  }
  bits_ = 0;
  bitCount_ = 0;
  return at_;
}

}  // namespace capyra
