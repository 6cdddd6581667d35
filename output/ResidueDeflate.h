#pragma once
// Deflate for PNG rows after filtering. Filter residues are small numbers that repeat
// little: a copy of three to five bytes costs more bits than the literals it replaces, so
// copies shorter than MinMatch are not looked for at all (hashing MinMatch bytes keeps the
// chains to real candidates), and the longest copy at each place is weighed against the
// one a byte later (lazy matching). Blocks are cut where one Huffman code for two stretches
// would cost more than a code each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace capyra {

struct TResidueDeflateOptions {
  int MinMatch = 6;    // shortest copy taken, 3 to 8
  int MaxChain = 256;  // candidates tried at each place
  int GoodLength = 32; // a copy this long already makes the next place try a quarter as many
  int NiceLength = 258;// a copy this long ends the search
};

// Appends a raw deflate stream of data[0, size) to Out. With Final false the stream ends
// with no final block, at a byte boundary (an empty stored block), so that another raw
// stream can follow it.
void DeflateResidues(const uint8_t* data, size_t size, bool final, std::vector<uint8_t>& out,
                     const TResidueDeflateOptions& options = {});

}  // namespace capyra
