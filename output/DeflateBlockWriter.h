#pragma once
// Writing deflate blocks from matched symbols: each block as a dynamic Huffman block, a
// fixed one or stored bytes, whichever is shortest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace capyra {

// One symbol of a deflate stream: a literal byte (Distance 0, Value the byte) or a copy of
// Value bytes (3 to 258) from Distance bytes back (1 to 32768).
struct TLzSymbol {
  uint16_t Value;
  uint16_t Distance;
};

// How often each literal/length and distance code occurs in some symbols, with the extra
// bits their lengths and distances take.
struct TSymbolCounts {
  std::array<uint32_t, 286> LitLen{};
  std::array<uint32_t, 30> Distance{};
  uint64_t ExtraBits = 0;

  void Add(TLzSymbol s);
  void Add(const TSymbolCounts& other);
};

// The length code (257 to 285) of a copy length, and the distance code (0 to 29) of a distance.
int LengthCode(int length);
int DistanceCode(int distance);
// The extra bits after a copy length's code, and after a distance code.
int LengthExtraBits(int length);
int DistanceExtraBits(int code);

// Bits a dynamic Huffman block of these counts takes, header and end-of-block code included.
uint64_t DynamicBlockBits(const TSymbolCounts& counts);

// Writes a raw deflate stream, block by block, into a buffer of a given capacity. Each
// block takes at most its bytes stored plus kBlockOverhead (per started 65,535 bytes, 5 more);
// running out of room throws std::bad_alloc.
class TDeflateBlockWriter {
 public:
  static constexpr size_t kBlockOverhead = 64;

  TDeflateBlockWriter(uint8_t* out, size_t capacity);

  // One block of symbols that stand for the bytes raw[0, rawSize) (the stored form needs
  // them); Last marks the stream's final block.
  void Block(const TLzSymbol* symbols, size_t count, const TSymbolCounts& counts, const uint8_t* raw, size_t rawSize,
             bool last);
  // Brings the stream to a byte boundary with an empty stored block, not the final one,
  // so that another stream's blocks can follow it.
  void Align();
  // Writes out the bits still held (after the final block or Align) and returns the
  // stream's size in bytes.
  size_t Finish();

 private:
  void Put(uint64_t bits, int count);
  void Reserve(size_t bytes);
  void Stored(const uint8_t* raw, size_t rawSize, bool last);

  uint8_t* out_;
  size_t capacity_;
  size_t at_ = 0;
  uint64_t bits_ = 0;
  int bitCount_ = 0;
};

}  // namespace capyra
