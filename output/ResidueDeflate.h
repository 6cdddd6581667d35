#pragma once
// Deflate for PNG rows after filtering. Filter residues are small numbers that repeat
// little: a short copy often costs more bits than the literals it replaces, so copies
// shorter than MinMatch are not looked for at all (hashing MinMatch bytes keeps the
// chains to real candidates), a short copy is taken only when the codes of the symbols
// just written make it cheaper than its literals, and the longest copy at each place is
// weighed against the one a byte later (lazy matching). Blocks are cut where one Huffman code for two stretches
// would cost more than a code each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace capyra {

struct TResidueDeflateOptions {
  int MinMatch = 5;    // shortest copy looked for, 4 to 8
  int MaxChain = 128;  // candidates tried at each place for copies of eight bytes and more
  // and where the last symbols stood for DeepBytes bytes each or more (smooth pictures,
  // whose long copies are many and alike, and where few places are searched)
  int DeepChain = 256;
  int DeepBytes = 8;
  int ShortChain = 16; // and for shorter ones
  int GoodLength = 32; // a copy this long already makes the next place try a quarter as many
  int NiceLength = 258;// a copy this long ends the search
  int LazyLength = 258;// a copy this long is taken without looking one place further
  // After 2^SkipShift places in a row without a copy (noise), the search steps over one
  // place more for each further 2^SkipShift, until a copy is found (0: never).
  int SkipShift = 6;
  // Inside a copy this long only the places near its ends are hashed.
  int SparseCopy = 258;
};

// The most bytes the stream of `size` bytes can take.
size_t DeflateResiduesBound(size_t size);

// Writes a raw deflate stream of data[0, size) to Out, which has room for
// DeflateResiduesBound(size) bytes, and returns its size. With Final false the stream ends
// with no final block, at a byte boundary (an empty stored block), so that another raw
// stream can follow it.
size_t DeflateResidues(const uint8_t* data, size_t size, bool final, uint8_t* out,
                       const TResidueDeflateOptions& options = {});
// The same, appended to Out.
void DeflateResidues(const uint8_t* data, size_t size, bool final, std::vector<uint8_t>& out,
                     const TResidueDeflateOptions& options = {});

}  // namespace capyra
