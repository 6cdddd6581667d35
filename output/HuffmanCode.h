#pragma once
// Length-limited Huffman codes as deflate stores them: code lengths from symbol counts,
// and the canonical code words for given lengths.
#include <cstdint>

namespace capyra {

// lengths[s] := the code length of symbol s (0 for a symbol that never occurs), no longer
// than maxLength, for a code that costs close to the least total bits for these counts.
// At least two symbols get a code, even when fewer occur, so that the code is complete.
// Symbols must not outnumber 2^maxLength, nor 320.
void HuffmanLengths(const uint32_t* counts, int symbols, int maxLength, uint8_t* lengths);

// codes[s] := the canonical code word of symbol s, bit-reversed, as it is written first
// bit lowest.
void CanonicalCodes(const uint8_t* lengths, int symbols, uint16_t* codes);

}  // namespace capyra
